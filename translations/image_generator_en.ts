<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandEditor</name>
    <message>
        <source>解析命令 %1 时出错: %2</source>
        <translation>Cannot read the command %1: %2</translation>
    </message>
    <message>
        <source>已插入路径命令: %1</source>
        <translation>Inserted the path command: %1</translation>
    </message>
    <message>
        <source>请输入路径命令</source>
        <translation>Please enter a path command</translation>
    </message>
    <message>
        <source>添加路径命令时出错: %1</source>
        <translation>Error adding the path command: %1</translation>
    </message>
    <message>
        <source>已添加路径命令: %1</source>
        <translation>Added the path command: %1</translation>
    </message>
    <message>
        <source>cmd_str变量内容: %1</source>
        <translation>cmd_str holds: %1</translation>
    </message>
    <message>
        <source>请先选择要删除的路径命令</source>
        <translation>Please select the path command to delete first</translation>
    </message>
    <message>
        <source>已删除选中的路径命令</source>
        <translation>Deleted the selected path command</translation>
    </message>
    <message>
        <source>删除路径命令时出错: %1</source>
        <translation>Error deleting the path command: %1</translation>
    </message>
    <message>
        <source>路径命令列表已清空</source>
        <translation>The path command list is cleared</translation>
    </message>
    <message>
        <source>Close Shape路径命令列表已清空</source>
        <translation>The Close Shape path command list is cleared</translation>
    </message>
</context>
<context>
    <name>ImageGeneratorApp</name>
    <message>
        <source>背景图片未更换: %1</source>
        <translation>Background picture not changed: %1</translation>
    </message>
    <message>
        <source>背景图片: %1 (%2)</source>
        <translation>Background picture: %1 (%2)</translation>
    </message>
    <message>
        <source>打开玻璃文件出错: %1: %2</source>
        <translation>Error opening the glass file: %1: %2</translation>
    </message>
    <message>
        <source>已打开玻璃文件: %1 (%2)</source>
        <translation>Opened the glass file: %1 (%2)</translation>
    </message>
    <message>
        <source>保存二进制数据时出错: %1</source>
        <translation>Error saving the binary data: %1</translation>
    </message>
    <message>
        <source>背景图片不存在, 使用默认图案: %1</source>
        <translation>The background picture is missing, using the default pattern: %1</translation>
    </message>
    <message>
        <source>点击位置: x=%1, y=%2 (相对于显示区域)</source>
        <translation>Clicked at: x=%1, y=%2 (in the display area)</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>警告: 未找到fg.png文件，跳过fg图片渲染</source>
        <translation>Warning: fg.png not found, the fg picture is left out</translation>
    </message>
    <message>
        <source>渲染fg.png时出错: %1</source>
        <translation>Error drawing fg.png: %1</translation>
    </message>
    <message>
        <source>BG数据为空，跳过自动显示</source>
        <translation>The BG data is empty, nothing shown</translation>
    </message>
    <message>
        <source>自动显示BG图像: %1×%2 像素</source>
        <translation>Showing the BG picture: %1 x %2 pixels</translation>
    </message>
    <message>
        <source>调整BG数据长度: %1 -&gt; %2</source>
        <translation>Adjusting the BG data length: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>BG图像自动显示成功: %1×%2 -&gt; (%3, %4)</source>
        <translation>BG picture shown: %1 x %2 -&gt; (%3, %4)</translation>
    </message>
    <message>
        <source>自动显示BG图像失败: %1</source>
        <translation>Showing the BG picture failed: %1</translation>
    </message>
</context>
<context>
    <name>SavePlan</name>
    <message>
        <source>圆形玻璃数据已保存为二进制文件到: </source>
        <translation>Circle glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>圆角矩形玻璃数据已保存为二进制文件到: </source>
        <translation>Rounded rectangle glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>环形玻璃数据已保存为二进制文件到: </source>
        <translation>Ring glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>打开的玻璃数据已保存为二进制文件到: </source>
        <translation>Opened glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>自定义路径玻璃数据已保存为二进制文件到: </source>
        <translation>Custom path glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>闭合形状玻璃数据已保存为二进制文件到: </source>
        <translation>Close shape glass data saved as a binary file to: </translation>
    </message>
    <message>
        <source>SVG玻璃数据已保存为二进制文件到: </source>
        <translation>SVG glass data saved as a binary file to: </translation>
    </message>
</context>
<context>
    <name>SvgPanel</name>
    <message>
        <source>没有路径命令</source>
        <translation>No path commands</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>程序开始执行...</source>
        <translation>Starting the program...</translation>
    </message>
    <message>
        <source>运行环境: GCC %1, C++ %2, Qt %3</source>
        <translation>Environment: GCC %1, C++ %2, Qt %3</translation>
    </message>
    <message>
        <source>当前工作目录: %1</source>
        <translation>Working folder: %1</translation>
    </message>
    <message>
        <source>创建主窗口...</source>
        <translation>Creating the main window...</translation>
    </message>
    <message>
        <source>初始化应用程序...</source>
        <translation>Starting the application...</translation>
    </message>
    <message>
        <source>进入主循环...</source>
        <translation>Entering the main loop...</translation>
    </message>
    <message>
        <source>主循环结束</source>
        <translation>The main loop has ended</translation>
    </message>
    <message>
        <source>程序执行出错: %1</source>
        <translation>The program failed: %1</translation>
    </message>
    <message>
        <source>程序执行结束</source>
        <translation>The program has ended</translation>
    </message>
</context>
</TS>
