#include "english.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace glass::console {
namespace {

// The core's messages as templates, each with its English. In the Chinese
// form, "{}" is a value (a number, a command, a file name), which is carried
// over as it is, and "{m}" is another message, translated in turn. The
// English names the same slots in the same order.
struct Message {
    std::string_view chinese;
    std::string_view english;
};

constexpr Message messages[] = {
    // Outlines and path commands.
    {"自动添加end命令以闭合路径", "end added to close the path"},
    {"没有路径命令", "no path commands"},
    {"解析命令失败: {m}", "cannot read the command: {}"},
    {"解析命令 {} 时出错: {m}", "cannot read the command {}: {}"},
    {"无法解析命令: {}", "not a command: {}"},
    {"未知命令格式: {}", "unknown command form: {}"},
    {"路径验证失败: {m}", "the path does not check: {}"},
    {"{}: 路径验证失败: {m}", "{}: the path does not check: {}"},
    // The SVG import's lines: "First path validation: ...".
    {"{} validation: {m}", "{} validation: {}"},
    {"路径必须以move命令开始", "a path must start with move"},
    {"路径必须以end命令结束", "a path must end with end"},
    {"路径命令没有生成任何路径点, 未生成自定义路径玻璃",
     "the path commands give no path point, so no custom path glass is made"},
    {"路径命令没有生成任何路径点, 无法生成自定义路径玻璃",
     "the path commands give no path point, so no custom path glass can be made"},
    {"路径命令参数个数错误: {}", "wrong count of values in a path command: {}"},
    {"move命令需要2个参数: x, y", "move needs 2 values: x, y"},
    {"lineto命令需要2个参数: x, y", "lineto needs 2 values: x, y"},
    {"quadto命令需要4个参数: x1, y1, x, y", "quadto needs 4 values: x1, y1, x, y"},
    {"(cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y",
     "cubicto and bezierto need 6 values: x1, y1, x2, y2, x, y"},
    {"参数列表中有空项", "the value list has an empty item"},
    {"参数列表为空", "the value list is empty"},
    {"命令不能为空", "a command cannot be empty"},
    {"不是有效的数字: {}", "not a valid number: {}"},
    {"无效的数字: {}", "not a valid number: {}"},
    {"数字超出范围: {}", "number out of range: {}"},
    {"整数超出64位范围: {}", "whole number beyond 64 bits: {}"},
    {"采样段数必须至少为1: {}", "at least 1 sample step is needed: {}"},
    // Stroke fields and pictures.
    {"距离场渲染失败: {m}", "the distance field could not be drawn: {}"},
    {"描边宽度必须是大于0的有限数: {}", "the stroke width must be a finite number above 0: {}"},
    {"线宽必须是大于0的有限数: {}", "the line width must be a finite number above 0: {}"},
    {"路径坐标不是有限数值: {}", "a path coordinate is not a finite number: {}"},
    {"路径坐标过大, 无法计算距离场: {}", "path coordinates too large for a distance field: {}"},
    {"路径范围不是有限数值", "the path's extent is not a finite number"},
    {"中心路径为空, 无法计算距离场", "the centre path is empty, so there is no distance field"},
    {"中心路径点过多: {} 个命令约 {} 个点 (最多{}个)",
     "too many centre path points: {} commands, about {} points (at most {})"},
    {"路径为空", "the path is empty"},
    {"描边计算量过大: {} 个中心点, 描边宽度 {}, 约 {} 次单元计算 (最多 {} 次)",
     "too much work for the stroke: {} centre points, stroke width {}, about {} cell computations (at most "
     "{})"},
    {"画布尺寸无效: {}", "canvas size not valid: {}"},
    {"画布过大: {}", "canvas too large: {}"},
    {"距离场尺寸超出范围: {} (每边最多65535)", "distance field size out of range: {} (at most 65535 a side)"},
    {"距离场过大: {} (最多{}个单元)", "distance field too large: {} (at most {} cells)"},
    {"未知错误", "unknown error"},
    // The trace of a failed stroke field: the kind of error, then its message.
    {"  glass::GlassError: {m}", "  glass::GlassError: {}"},
    {"  glass::RangeError: {m}", "  glass::RangeError: {}"},
    {"  std::exception: {m}", "  std::exception: {}"},
    {"渲染统计:", "Rendering statistics:"},
    {"  总像素: {}", "  pixels: {}"},
    {"  绘制的像素: {}", "  drawn pixels: {}"},
    {"  其中渐变像素: {}", "  of which gradient pixels: {}"},
    {"  透明度范围: {}", "  alpha range: {}"},
    {"  平均透明度: {}", "  mean alpha: {}"},
    // The glass path drawer's trace of its caps.
    {"DEBUG: 起点cap at ({}), 方向向量: ({}), 单位向量: ({})",
     "DEBUG: start cap at ({}), direction: ({}), unit vector: ({})"},
    {"DEBUG: 终点cap at ({}), 方向向量: ({}), 单位向量: ({})",
     "DEBUG: end cap at ({}), direction: ({}), unit vector: ({})"},
    {"DEBUG: 起点cap点({}): projection_length={}, 应该绘制: {}, 实际绘制: {}",
     "DEBUG: start cap pixel ({}): projection_length={}, should paint: {}, painted: {}"},
    {"DEBUG: 终点cap点({}): projection_length={}, 应该绘制: {}, 实际绘制: {}",
     "DEBUG: end cap pixel ({}): projection_length={}, should paint: {}, painted: {}"},
    {"DEBUG: 起点cap点({}): 实际绘制了！alpha={}, normal_dist={}",
     "DEBUG: start cap pixel ({}): painted, alpha={}, normal_dist={}"},
    {"DEBUG: 终点cap点({}): 实际绘制了！alpha={}, normal_dist={}",
     "DEBUG: end cap pixel ({}): painted, alpha={}, normal_dist={}"},
    // The background pattern.
    {"成功加载 {} 个数据点", "loaded {} data points"},
    {"加载文件时出错: {m}", "error loading the file: {}"},
    {"未找到数组定义", "no array definition found"},
    {"未找到数组开始符号", "no array start found"},
    {"未找到数组结束符号", "no array end found"},
};

// A template cut into its literal pieces and the slots between them.
struct Slot {
    bool message = false;  // "{m}": translated in turn; "{}": kept as it is
};
struct Pattern {
    std::vector<std::string_view> literals;  // one more than slots
    std::vector<Slot> slots;
};

Pattern cut(std::string_view text) {
    Pattern pattern;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        const bool value = rest.starts_with("{}");
        const bool message = rest.starts_with("{m}");
        if (!value && !message) {
            ++i;
            continue;
        }
        pattern.literals.push_back(text.substr(start, i - start));
        pattern.slots.push_back(Slot{message});
        i += message ? 3 : 2;
        start = i;
    }
    pattern.literals.push_back(text.substr(start));
    return pattern;
}

struct Entry {
    Pattern chinese;
    Pattern english;
};

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The table, cut once. An English that names other slots than its Chinese
// would drop a value or read past the slots: a programming error.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> cut_table;
        for (const Message& m : messages) {
            Entry entry{cut(m.chinese), cut(m.english)};
            const bool same_slots = entry.chinese.slots.size() == entry.english.slots.size() &&
                                    std::all_of(entry.english.slots.begin(), entry.english.slots.end(),
                                                [](Slot slot) { return !slot.message; });
            if (!same_slots || !all_ascii(m.english)) {
                throw std::logic_error("the English of '" + std::string(m.chinese) + "' does not fit it");
            }
            cut_table.push_back(std::move(entry));
        }
        return cut_table;
    }();
    return table;
}

// The slots' texts when `text` is the whole of `pattern`, from literal `k` on
// at `at`; each slot takes the shortest text after which the rest matches.
bool match(const Pattern& pattern, std::string_view text, std::size_t k, std::size_t at,
           std::vector<std::string_view>& slots) {
    const std::string_view literal = pattern.literals[k];
    if (text.substr(at, literal.size()) != literal) {
        return false;
    }
    at += literal.size();
    if (k == pattern.slots.size()) {
        return at == text.size();
    }
    const std::string_view next = pattern.literals[k + 1];
    if (next.empty()) {
        // Only the last slot is followed by nothing: it takes the rest.
        slots.push_back(text.substr(at));
        if (match(pattern, text, k + 1, text.size(), slots)) {
            return true;
        }
        slots.pop_back();
        return false;
    }
    for (std::size_t end = text.find(next, at); end != std::string_view::npos;
         end = text.find(next, end + 1)) {
        slots.push_back(text.substr(at, end - at));
        if (match(pattern, text, k + 1, end, slots)) {
            return true;
        }
        slots.pop_back();
    }
    return false;
}

// `text` in English when it is one of the messages as a whole; `capital`
// starts it with a capital when it starts with the message's own words.
// `after_prefix`: the text follows a prefix, so it starts with a message's
// own words, never with a value (which keeps the search linear).
std::optional<std::string> message_in_english(std::string_view text, int depth, bool capital = false,
                                              bool after_prefix = false) {
    if (depth > 8 || (!after_prefix && all_ascii(text))) {
        return std::nullopt;
    }
    for (const Entry& entry : entries()) {
        if (after_prefix && entry.chinese.literals[0].empty()) {
            continue;
        }
        std::vector<std::string_view> slots;
        if (!match(entry.chinese, text, 0, 0, slots)) {
            continue;
        }
        std::string out(entry.english.literals[0]);
        if (capital && !out.empty() && out[0] >= 'a' && out[0] <= 'z') {
            out[0] = static_cast<char>(out[0] - 'a' + 'A');
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (entry.chinese.slots[i].message) {
                out += message_in_english(slots[i], depth + 1).value_or(std::string(slots[i]));
            } else {
                out += slots[i];
            }
            out += entry.english.literals[i + 1];
        }
        return out;
    }
    return std::nullopt;
}

// A line in English: the whole line as one message, or else a message
// after the first ": " from which the rest is one, the text before it (the
// program's own words, or a file and place) kept as it is.
std::optional<std::string> line_in_english(std::string_view line, bool capital, bool after_prefix) {
    if (all_ascii(line)) {
        return std::nullopt;
    }
    if (std::optional<std::string> whole = message_in_english(line, 0, capital)) {
        return whole;
    }
    if (!after_prefix) {
        return std::nullopt;
    }
    for (std::size_t colon = line.find(": "); colon != std::string_view::npos;
         colon = line.find(": ", colon + 1)) {
        if (std::optional<std::string> rest = message_in_english(line.substr(colon + 2), 0, false, true)) {
            return std::string(line.substr(0, colon + 2)) + *rest;
        }
    }
    return std::nullopt;
}

// `text` in English line by line; `after_prefix`: a message after a prefix
// is translated too.
std::string lines_in_english(std::string_view text, Start start, bool after_prefix) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        out += line_in_english(line, start == Start::capital, after_prefix).value_or(std::string(line));
        if (end < text.size()) {
            out += '\n';
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

}  // namespace

std::string in_english(std::string_view text, Start start) {
    return lines_in_english(text, start, true);
}

std::string messages_in_english(std::string_view text, Start start) {
    return lines_in_english(text, start, false);
}

}  // namespace glass::console
