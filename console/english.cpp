#include "english.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace glass::console {
namespace {

// The pieces of the core's messages and their English. Longer pieces are
// replaced first, so a piece inside another never splits it.
std::vector<std::pair<std::string_view, std::string_view>> make_pieces() {
    std::vector<std::pair<std::string_view, std::string_view>> pieces = {
        // Outlines and path commands.
        {"自动添加end命令以闭合路径", "end added to close the path"},
        {"没有路径命令", "no path commands"},
        {"解析命令失败: ", "cannot read the command: "},
        {"解析命令 ", "cannot read the command "},
        {" 时出错: ", ": "},
        {"无法解析命令: ", "not a command: "},
        {"未知命令格式: ", "unknown command form: "},
        {"路径验证失败: ", "the path does not check: "},
        {"路径必须以move命令开始", "a path must start with move"},
        {"路径必须以end命令结束", "a path must end with end"},
        {"路径命令没有生成任何路径点, 未生成自定义路径玻璃",
         "the path commands give no path point, so no custom path glass is made"},
        {"路径命令没有生成任何路径点, 无法生成自定义路径玻璃",
         "the path commands give no path point, so no custom path glass can be made"},
        {"路径命令参数个数错误: ", "wrong count of values in a path command: "},
        {"move命令需要2个参数: x, y", "move needs 2 values: x, y"},
        {"lineto命令需要2个参数: x, y", "lineto needs 2 values: x, y"},
        {"quadto命令需要4个参数: x1, y1, x, y", "quadto needs 4 values: x1, y1, x, y"},
        {"(cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y",
         "cubicto and bezierto need 6 values: x1, y1, x2, y2, x, y"},
        {"参数列表中有空项", "the value list has an empty item"},
        {"参数列表为空", "the value list is empty"},
        {"命令不能为空", "a command cannot be empty"},
        {"不是有效的数字: ", "not a valid number: "},
        {"无效的数字: ", "not a valid number: "},
        {"数字超出范围: ", "number out of range: "},
        {"整数超出64位范围: ", "whole number beyond 64 bits: "},
        {"采样段数必须至少为1: ", "at least 1 sample step is needed: "},
        // Stroke fields and pictures.
        {"距离场渲染失败: ", "the distance field could not be drawn: "},
        {"描边宽度必须是大于0的有限数: ", "the stroke width must be a finite number above 0: "},
        {"线宽必须是大于0的有限数: ", "the line width must be a finite number above 0: "},
        {"路径坐标不是有限数值: ", "a path coordinate is not a finite number: "},
        {"路径坐标过大, 无法计算距离场: ", "path coordinates too large for a distance field: "},
        {"路径范围不是有限数值", "the path's extent is not a finite number"},
        {"中心路径为空, 无法计算距离场", "the centre path is empty, so there is no distance field"},
        {"中心路径点过多: ", "too many centre path points: "},
        {"路径为空", "the path is empty"},
        {"描边计算量过大: ", "too much work for the stroke: "},
        {" 个中心点, 描边宽度 ", " centre points, stroke width "},
        {", 约 ", ", about "},
        {" 次单元计算 (最多 ", " cell computations (at most "},
        {" 次)", ")"},
        {" 个命令约 ", " commands, about "},
        {" 个点 (最多", " points (at most"},
        {" (每边最多65535)", " (at most 65535 a side)"},
        {"个单元)", " cells)"},
        {" (最多", " (at most"},
        {"个)", ")"},
        {"画布尺寸无效: ", "canvas size not valid: "},
        {"画布过大: ", "canvas too large: "},
        {"距离场尺寸超出范围: ", "distance field size out of range: "},
        {"距离场过大: ", "distance field too large: "},
        {"未知错误", "unknown error"},
        {"渲染统计:", "Rendering statistics:"},
        {"  总像素: ", "  pixels: "},
        {"  绘制的像素: ", "  drawn pixels: "},
        {"  其中渐变像素: ", "  of which gradient pixels: "},
        {"  透明度范围: ", "  alpha range: "},
        {"  平均透明度: ", "  mean alpha: "},
        // The glass path drawer's trace of its caps.
        {"起点cap", "start cap"},
        {"终点cap", "end cap"},
        {"起点cap点(", "start cap pixel ("},
        {"终点cap点(", "end cap pixel ("},
        {"), 方向向量: (", "), direction: ("},
        {"), 单位向量: (", "), unit vector: ("},
        {", 应该绘制: ", ", should paint: "},
        {", 实际绘制: ", ", painted: "},
        {"): 实际绘制了！alpha=", "): painted, alpha="},
        // The background pattern.
        {"成功加载 ", "loaded "},
        {" 个数据点", " data points"},
        {"加载文件时出错: ", "error loading the file: "},
        {"未找到数组定义", "no array definition found"},
        {"未找到数组开始符号", "no array start found"},
        {"未找到数组结束符号", "no array end found"},
    };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return pieces;
}

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string in_english(std::string_view text) {
    if (all_ascii(text)) {
        return std::string(text);
    }
    static const auto pieces = make_pieces();
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [from, to] : pieces) {
            if (text.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace glass::console
