#pragma once

namespace glass {

// One visitor of a std::variant made of one lambda per alternative; a
// missing alternative is a compile error where the variant is visited.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace glass
