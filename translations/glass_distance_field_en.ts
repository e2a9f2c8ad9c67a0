<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>GlassShapeDesignerDistance</name>
    <message>
        <source>距离场渲染：
  透明度 = 到曲线的最短距离 / (线宽/2)

  distance=0: alpha=0 (不透明)
  distance=width/2: alpha=255 (透明)

  特点：效果和原始线宽规则更一致</source>
        <translation>Distance-field rendering:
  alpha = distance to the curve
          / (width/2)

  distance=0: alpha=0 (opaque)
  distance=width/2: alpha=255 (clear)

  Result: closer to the original
  stroke-width rule</translation>
    </message>
    <message>
        <source>无法从文件扩展名确定图像格式: %1</source>
        <translation>Cannot tell the image format from the file name extension: %1</translation>
    </message>
    <message>
        <source>图像编码失败: %1</source>
        <translation>Encoding the image failed: %1</translation>
    </message>
    <message>
        <source>矢量图形绘制工具 - 距离场版</source>
        <translation>Vector Shape Drawing Tool - Distance Field Edition</translation>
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
        <source>关于 矢量图形绘制工具</source>
        <translation>About Vector Shape Drawing Tool</translation>
    </message>
    <message>
        <source>矢量图形绘制工具 - 距离场版
按距离场规则把描边路径绘制成图像, 供检查使用。
Velmora Glass Generator</source>
        <translation>Vector Shape Drawing Tool - Distance Field Edition
Draws a stroked path as a picture by the distance-field rule, to check it by eye.
Velmora Glass Generator</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>路径命令</source>
        <translation>Path Commands</translation>
    </message>
    <message>
        <source>选择命令</source>
        <translation>Choose a Command</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>或手动输入:</source>
        <translation>Or type one:</translation>
    </message>
    <message>
        <source>添加命令</source>
        <translation>Add Command</translation>
    </message>
    <message>
        <source>命令列表</source>
        <translation>Command List</translation>
    </message>
    <message>
        <source>删除选中</source>
        <translation>Delete Selected</translation>
    </message>
    <message>
        <source>清空所有</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>线宽设置</source>
        <translation>Stroke Width</translation>
    </message>
    <message>
        <source>线宽(像素): </source>
        <translation>Width (pixels): </translation>
    </message>
    <message>
        <source>渲染算法</source>
        <translation>Rendering Algorithm</translation>
    </message>
    <message>
        <source>绘制图形</source>
        <translation>Draw Shape</translation>
    </message>
    <message>
        <source>渲染信息</source>
        <translation>Rendering Information</translation>
    </message>
    <message>
        <source>Error in 选择命令</source>
        <translation>Error in Choose a Command</translation>
    </message>
    <message>
        <source>Error in 添加</source>
        <translation>Error in Add</translation>
    </message>
    <message>
        <source>Error in 添加命令</source>
        <translation>Error in Add Command</translation>
    </message>
    <message>
        <source>Error in 删除选中</source>
        <translation>Error in Delete Selected</translation>
    </message>
    <message>
        <source>Error in 清空所有</source>
        <translation>Error in Clear All</translation>
    </message>
    <message>
        <source>Error in 绘制图形</source>
        <translation>Error in Draw Shape</translation>
    </message>
    <message>
        <source>绘制结果（距离场渲染）</source>
        <translation>Result (Distance-Field Rendering)</translation>
    </message>
    <message>
        <source>清空画布</source>
        <translation>Clear Canvas</translation>
    </message>
    <message>
        <source>保存图像</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>Error in 清空画布</source>
        <translation>Error in Clear Canvas</translation>
    </message>
    <message>
        <source>Error in 保存图像</source>
        <translation>Error in Save Image</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>命令格式错误: %1</source>
        <translation>Bad command: %1</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定要清空所有命令吗?</source>
        <translation>Clear all commands?</translation>
    </message>
    <message>
        <source>绘制错误</source>
        <translation>Drawing Error</translation>
    </message>
    <message>
        <source>渲染图形失败: %1</source>
        <translation>Rendering the shape failed: %1</translation>
    </message>
    <message>
        <source>线宽设置错误: %1</source>
        <translation>Bad stroke width: %1</translation>
    </message>
    <message>
        <source>线宽设置错误: 线宽必须大于0</source>
        <translation>Bad stroke width: the width must be greater than 0</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>没有可用的命令</source>
        <translation>No commands to draw</translation>
    </message>
    <message>
        <source>渲染失败</source>
        <translation>Rendering failed</translation>
    </message>
    <message>
        <source>无法获取统计信息: %1</source>
        <translation>Cannot compute the statistics: %1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>没有可保存的图像</source>
        <translation>No image to save</translation>
    </message>
    <message>
        <source>PNG图像 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>保存图像失败: %1</source>
        <translation>Saving the image failed: %1</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>图像已保存到:
%1</source>
        <translation>The image is saved to:
%1</translation>
    </message>
</context>
</TS>
