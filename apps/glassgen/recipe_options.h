#pragma once

// The options of a shape subcommand, made from its recipe's fields: one
// option a field, named, explained, bounded and defaulted by the field list.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "files/text_file.h"
#include "recipes/recipe_fields.h"
#include "svg/svg_choice.h"

namespace glassgen {

// The sliders come after a shape's other options, and a subcommand's own
// options (svg's --lines) between the two.
enum class FieldOptions { all_but_sliders, sliders };

// Adds the options of `Recipe`'s fields to `cmd`, each writing its member of
// `recipe`: "--key" for a number, the positional FILE for a file, and for
// lines --commands, whose file name goes to `commands_file` (read_field_lines
// reads it when the subcommand runs).
template <class Recipe>
void add_field_options(CLI::App& cmd, Recipe& recipe, std::string& commands_file, FieldOptions which) {
    using glass::FieldKind;
    glass::for_each_field<Recipe>([&]<class At>(At) {
        constexpr const glass::RecipeField<Recipe>& field = At::field;
        if ((field.kind == FieldKind::percent) != (which == FieldOptions::sliders)) {
            return;
        }
        const std::string name = "--" + std::string(field.key);
        const std::string help(field.help);
        auto& value = recipe.*At::member;
        CLI::Option* option = nullptr;
        if constexpr (field.kind == FieldKind::whole || field.kind == FieldKind::percent) {
            using Value = typename At::Value;
            option = add_whole_number_option(
                cmd, name, value, help, static_cast<Value>(field.min),
                static_cast<Value>(field.option_max != 0 ? field.option_max : field.max));
        } else if constexpr (field.kind == FieldKind::real) {
            // The next double above the bound reads "above": above 0, above 1.
            option =
                add_real_option(cmd, name, value, help,
                                field.real_above == 0.0 ? std::numeric_limits<double>::min()
                                                        : std::nextafter(field.real_above, field.real_max),
                                std::min(field.real_max, std::numeric_limits<double>::max()));
        } else if constexpr (field.kind == FieldKind::profile) {
            option = add_read_option(
                cmd, name,
                [&value, name](std::string_view text) {
                    const std::optional<glass::LensProfile> profile = glass::lens_profile_named(text);
                    if (!profile) {
                        throw Failure{
                            name + ": " + quoted(text) +
                            " is no profile; the profiles are classic, circle, squircle and concave"};
                    }
                    value = *profile;
                },
                help, "classic|circle|squircle|concave");
        } else if constexpr (field.kind == FieldKind::file) {
            option = cmd.add_option(std::string(field.key), value, help);
        } else if constexpr (field.kind == FieldKind::lines) {
            // Never required: without --commands the lines are read from
            // standard input.
            cmd.add_option("--commands", commands_file, help);
            return;
        } else if constexpr (field.kind == FieldKind::text) {
            option = cmd.add_option(name, value, help)->type_name(std::string(field.word));
        } else if constexpr (field.kind == FieldKind::flag) {
            // "--key" sets it and "--no-key" clears it; without either the
            // subcommand chooses (flag_given tells).
            option = cmd.add_flag_callback(
                name, [&value] { value = true; }, help);
            cmd.add_flag_callback(
                "--no-" + std::string(field.key), [&value] { value = false; }, std::string(field.off_help));
        } else {
            static_assert(field.kind == FieldKind::whole_or_all);
            option = add_read_option(
                cmd, name,
                [&recipe, name](std::string_view text) {
                    recipe.*At::field.all = text == "all";
                    const bool list = At::field.list != nullptr && !text.empty() &&
                                      text.find_first_not_of("0123456789") != std::string_view::npos &&
                                      !text.starts_with('-') && glass::parse_svg_choice_list(text);
                    if (list) {
                        recipe.*At::field.list = std::string(text);
                    } else if (!(recipe.*At::field.all)) {
                        recipe.*At::member = whole_number(name, text, At::field.min, At::field.max);
                    }
                },
                help, field.list != nullptr ? "N|LIST|all" : "N|all");
        }
        if (field.required) {
            option->required();
        }
    });
}

// Whether the flag field `key` was given either way on the command line.
inline bool flag_given(const CLI::App& cmd, std::string_view key) {
    return cmd.get_option("--" + std::string(key))->count() +
               cmd.get_option("--no-" + std::string(key))->count() >
           0;
}

// Reads the lines of `recipe`'s lines fields from the --commands file (or
// standard input) and names that file among the run's inputs.
template <class Recipe>
void read_field_lines(Recipe& recipe, const std::string& commands_file, std::vector<FileUse>& inputs) {
    glass::for_each_field<Recipe>([&]<class At>(At) {
        if constexpr (At::field.kind == glass::FieldKind::lines) {
            recipe.*At::member = glass::read_command_lines(commands_file);
            inputs.push_back({commands_file, "the commands file " + glassgen::quoted(commands_file)});
        }
    });
}

}  // namespace glassgen
