<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>GlassPathDrawer</name>
    <message>
        <source>玻璃路径绘制器</source>
        <translation>Glass Path Drawer</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关于 玻璃路径绘制器</source>
        <translation>About Glass Path Drawer</translation>
    </message>
    <message>
        <source>玻璃路径绘制器
沿路径绘制玻璃描边的效果图。
Velmora Glass Generator</source>
        <translation>Glass Path Drawer
Draws how a glass stroke along a path looks.
Velmora Glass Generator</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>指令选择框</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>选择路径命令:</source>
        <translation>Path command:</translation>
    </message>
    <message>
        <source>添加命令</source>
        <translation>Add Command</translation>
    </message>
    <message>
        <source>清空命令</source>
        <translation>Clear Commands</translation>
    </message>
    <message>
        <source>绘制玻璃</source>
        <translation>Draw Glass</translation>
    </message>
    <message>
        <source>线宽输入框 (像素):</source>
        <translation>Line width (pixels):</translation>
    </message>
    <message>
        <source>指令显示框</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Error in 添加命令</source>
        <translation>Error in Add Command</translation>
    </message>
    <message>
        <source>Error in 清空命令</source>
        <translation>Error in Clear Commands</translation>
    </message>
    <message>
        <source>Error in 绘制玻璃</source>
        <translation>Error in Draw Glass</translation>
    </message>
    <message>
        <source>显示框</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>绘制玻璃失败: %1</source>
        <translation>Drawing the glass failed: %1</translation>
    </message>
    <message>
        <source>绘制错误</source>
        <translation>Drawing Error</translation>
    </message>
    <message>
        <source>无法绘制玻璃: 路径太长或坐标太大, 请改小坐标后再绘制</source>
        <translation>Cannot draw the glass: the path is too long or its coordinates are too large. Make the coordinates smaller and draw again.</translation>
    </message>
</context>
</TS>
