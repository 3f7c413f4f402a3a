<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于Quorvix</source>
        <translation>About Quorvix</translation>
    </message>
    <message>
        <source>产品名: Quorvix</source>
        <translation>Product: Quorvix</translation>
    </message>
    <message>
        <source>版本: 3.4</source>
        <translation>Version: 3.4</translation>
    </message>
    <message>
        <source>主页:</source>
        <translation>Home page:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;help&quot;&gt;Quorvix 帮助&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;help&quot;&gt;Quorvix Help&lt;/a&gt;</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FolderPrompts</name>
    <message>
        <source>选择输入文件夹</source>
        <translation>Choose input folder</translation>
    </message>
</context>
<context>
    <name>FoldersPage</name>
    <message>
        <source>默认输入文件夹</source>
        <translation>Default input folder</translation>
    </message>
    <message>
        <source>最后选择在&quot;选择输出文件夹&quot; 对话框</source>
        <translation>Last chosen in the &quot;Choose input folder&quot; dialog</translation>
    </message>
    <message>
        <source>具体文件夹:</source>
        <translation>Specific folder:</translation>
    </message>
    <message>
        <source>输出文件夹</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>相关 (创建在输入文件夹):</source>
        <translation>Relative (made in the input folder):</translation>
    </message>
    <message>
        <source>Choose specific input folder</source>
        <translation>Choose specific input folder</translation>
    </message>
    <message>
        <source>选择具体输出文件夹</source>
        <translation>Choose specific output folder</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Quorvix 帮助</source>
        <translation>Quorvix Help</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>大小/AR</source>
        <translation>Size/AR</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>保持旋转</source>
        <translation>Hold rotation</translation>
    </message>
    <message>
        <source>单色</source>
        <translation>Monochrome</translation>
    </message>
    <message>
        <source>一致切换</source>
        <translation>Toggle Corr.</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>保持</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>保存/下一步</source>
        <translation>Save/Next</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>文件夹	Ctrl+F</source>
        <translation>Folder...	Ctrl+F</translation>
    </message>
    <message>
        <source>调整	Ctrl+T</source>
        <translation>Settings...	Ctrl+T</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>目录	F1</source>
        <translation>Contents	F1</translation>
    </message>
    <message>
        <source>如何去取红眼</source>
        <translation>How to Remove Red Eyes</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>
No JPEG’s. 尝试其他文件夹.</source>
        <translation>
No JPEG’s. Try another folder.</translation>
    </message>
    <message>
        <source>
Being fast sequential photo editor Quorvix do not support processing of separate images.
You can choose dropped file&apos;s parent folder, and then process all required images, skipping unnecessary.</source>
        <translation>
Being fast sequential photo editor Quorvix do not support processing of separate images.
You can choose dropped file&apos;s parent folder, and then process all required images, skipping unnecessary.</translation>
    </message>
    <message>
        <source>

Process folder %1?</source>
        <translation>

Process folder %1?</translation>
    </message>
    <message>
        <source>
Ctrl+Z pressed. Probably you wanted to undo the previous action.</source>
        <translation>
Ctrl+Z pressed. Probably you wanted to undo the previous action.</translation>
    </message>
    <message>
        <source>

You do not need to control history in Quorvix.You can control
and reset different kinds of operations independently.

To toggle color correction on/off push &lt;Toggle Corr.&gt; button or
press Esc.

To reset cropping layout use rotation commands.

To eliminate anti-red-eye effect use right mouse button.
</source>
        <translation>

You do not need to control history in Quorvix.You can control
and reset different kinds of operations independently.

To toggle color correction on/off push &lt;Toggle Corr.&gt; button or
press Esc.

To reset cropping layout use rotation commands.

To eliminate anti-red-eye effect use right mouse button.
</translation>
    </message>
    <message>
        <source>
Input and output folders may not coincide. Choose another output folder.</source>
        <translation>
Input and output folders may not coincide. Choose another output folder.</translation>
    </message>
    <message>
        <source>
Size of output image exceeds 20 megapixels. Decrease size and/or resolution.</source>
        <translation>
Size of output image exceeds 20 megapixels. Decrease size and/or resolution.</translation>
    </message>
    <message>
        <source>
Saving failed. Follow to output folder and make sure that writing is possible.</source>
        <translation>
Saving failed. Follow to output folder and make sure that writing is possible.</translation>
    </message>
    <message>
        <source>%1: %2.
</source>
        <translation>%1: %2.
</translation>
    </message>
    <message>
        <source>
Cannot create output folder %1: %2. Choose another output folder.</source>
        <translation>
Cannot create output folder %1: %2. Choose another output folder.</translation>
    </message>
    <message>
        <source>
Cannot open folder %1: %2. 尝试其他文件夹.</source>
        <translation>
Cannot open folder %1: %2. Try another folder.</translation>
    </message>
    <message>
        <source>
These characters are not allowed: \ / : * ? &quot; &lt; &gt; |</source>
        <translation>
These characters are not allowed: \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>
The dropped link %1 points to %2, which does not exist.</source>
        <translation>
The dropped link %1 points to %2, which does not exist.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> and </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source> and %1 other files</source>
        <translation> and %1 other files</translation>
    </message>
    <message>
        <source>
Cannot read %1 any more; it is skipped.</source>
        <translation>
Cannot read %1 any more; it is skipped.</translation>
    </message>
    <message>
        <source>
Cannot read %1 any more; they are skipped.</source>
        <translation>
Cannot read %1 any more; they are skipped.</translation>
    </message>
    <message>
        <source>
The output file %1 was not saved from this photo.</source>
        <translation>
The output file %1 was not saved from this photo.</translation>
    </message>
    <message>
        <source>

Replace it with %1?</source>
        <translation>

Replace it with %1?</translation>
    </message>
</context>
<context>
    <name>OptionsPage</name>
    <message>
        <source>启用条形图和曲线 (减少刷新率)</source>
        <translation>Show histogram and curves (slows the refresh)</translation>
    </message>
    <message>
        <source>启用工具提示</source>
        <translation>Show tooltips</translation>
    </message>
    <message>
        <source>界面语言 (下次启动时生效):</source>
        <translation>Language (from the next start):</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Convert to sRGB</source>
        <translation>Convert to sRGB</translation>
    </message>
</context>
<context>
    <name>PreparationDialog</name>
    <message>
        <source>预备缩略图:</source>
        <translation>Preparing thumbnails:</translation>
    </message>
    <message>
        <source>取消 </source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PresetsPage</name>
    <message>
        <source>请键入一个整数。</source>
        <translation>Please enter a whole number.</translation>
    </message>
    <message>
        <source>请键入数字。</source>
        <translation>Please enter a number.</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>向下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>大小 / 高度比</source>
        <translation>Size / Aspect Ratio</translation>
    </message>
    <message>
        <source>向上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
</context>
<context>
    <name>PreviewWidget</name>
    <message>
        <source>按 Ctrl+F 选择输入文件夹，或将文件夹拖放到此处</source>
        <translation>Press Ctrl+F to choose an input folder, or drop a folder here</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>调整</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>文件夹管理</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>大小 / 高度比和分辨率</source>
        <translation>Size / Aspect Ratio and Resolution</translation>
    </message>
    <message>
        <source>其他选项</source>
        <translation>Other Options</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消 </source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>asp.ratio</source>
        <translation>asp.ratio</translation>
    </message>
    <message>
        <source>象素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inches</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>;  incomplete</source>
        <translation>;  incomplete</translation>
    </message>
    <message>
        <source>有效 %1 dpi</source>
        <translation>effective %1 dpi</translation>
    </message>
    <message>
        <source>放大 %1.%2×</source>
        <translation>enlarged %1.%2×</translation>
    </message>
    <message>
        <source>%1.%2 MP &gt; %3 MP，不能保存</source>
        <translation>%1.%2 MP &gt; %3 MP, cannot save</translation>
    </message>
    <message>
        <source>不到一个像素，不能保存</source>
        <translation>less than a pixel, cannot save</translation>
    </message>
    <message>
        <source>正装载%1</source>
        <translation>Loading %1</translation>
    </message>
    <message>
        <source>暂存%1</source>
        <translation>Preloading %1</translation>
    </message>
    <message>
        <source>保存%1</source>
        <translation>Saving %1</translation>
    </message>
    <message>
        <source>输出文件夹:  %1</source>
        <translation>Output folder:  %1</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>it does not exist</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>a file of that name is in the way</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>its links go round in a circle</source>
        <translation>its links go round in a circle</translation>
    </message>
    <message>
        <source>no folder is set</source>
        <translation>no folder is set</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>the file %1 is in the way</source>
        <translation>the file %1 is in the way</translation>
    </message>
    <message>
        <source>there is no picture to write</source>
        <translation>there is no picture to write</translation>
    </message>
    <message>
        <source>it would replace its own source file</source>
        <translation>it would replace its own source file</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>there is not enough memory</translation>
    </message>
    <message>
        <source>the picture could not be encoded</source>
        <translation>the picture could not be encoded</translation>
    </message>
    <message>
        <source>the output folder is gone</source>
        <translation>the output folder is gone</translation>
    </message>
    <message>
        <source>the file is larger than the disk takes</source>
        <translation>the file is larger than the disk takes</translation>
    </message>
    <message>
        <source>the export could not be started</source>
        <translation>the export could not be started</translation>
    </message>
    <message>
        <source>Reopened at %1, the last image, saved before</source>
        <translation>Reopened at %1, the last image, saved before</translation>
    </message>
    <message>
        <source>Continuing after %1, the last image saved before</source>
        <translation>Continuing after %1, the last image saved before</translation>
    </message>
    <message>
        <source>saved as %1</source>
        <translation>saved as %1</translation>
    </message>
    <message>
        <source>ICC 配置文件无法使用</source>
        <translation>ICC profile unusable</translation>
    </message>
    <message>
        <source>%1（无法使用）</source>
        <translation>%1 (unusable)</translation>
    </message>
</context>
<context>
    <name>Tooltips</name>
    <message>
        <source>Toggle correction on/off. Hot key: Esc</source>
        <translation>Toggle correction on/off. Hot key: Esc</translation>
    </message>
    <message>
        <source>Save current image and pass to next. Hot key: Enter</source>
        <translation>Save current image and pass to next. Hot key: Enter</translation>
    </message>
    <message>
        <source>Reset color settings for next image</source>
        <translation>Reset color settings for next image</translation>
    </message>
    <message>
        <source>Hold color settings for next image, no reset</source>
        <translation>Hold color settings for next image, no reset</translation>
    </message>
    <message>
        <source>Store current color settings and apply as initial for subsequent images</source>
        <translation>Store current color settings and apply as initial for subsequent images</translation>
    </message>
    <message>
        <source>Pass to next image. Hot key: Space</source>
        <translation>Pass to next image. Hot key: Space</translation>
    </message>
    <message>
        <source>Control all curves in the brightness aspect. Hot keys: Numpad 1,3</source>
        <translation>Control all curves in the brightness aspect. Hot keys: Numpad 1,3</translation>
    </message>
    <message>
        <source>Control all curves in the contrast aspect. Hot keys: Numpad 0,2</source>
        <translation>Control all curves in the contrast aspect. Hot keys: Numpad 0,2</translation>
    </message>
    <message>
        <source>Red channel’s curve control. Hot keys: Numpad 4,7</source>
        <translation>Red channel’s curve control. Hot keys: Numpad 4,7</translation>
    </message>
    <message>
        <source>Green channel’s curve control. Hot keys: Numpad 5,8</source>
        <translation>Green channel’s curve control. Hot keys: Numpad 5,8</translation>
    </message>
    <message>
        <source>Blue channel’s curve control. Hot keys: Numpad 6,9</source>
        <translation>Blue channel’s curve control. Hot keys: Numpad 6,9</translation>
    </message>
    <message>
        <source>Output size / aspect ratio. Hot keys: 1,2,3,4,5,6,7,8,9,0</source>
        <translation>Output size / aspect ratio. Hot keys: 1,2,3,4,5,6,7,8,9,0</translation>
    </message>
    <message>
        <source>Rotate to source, reset cropping. Hot key: Ctrl+Up</source>
        <translation>Rotate to source, reset cropping. Hot key: Ctrl+Up</translation>
    </message>
    <message>
        <source>Rotate 90° CW to source, reset cropping. Hot key: Ctrl+Right</source>
        <translation>Rotate 90° CW to source, reset cropping. Hot key: Ctrl+Right</translation>
    </message>
    <message>
        <source>Rotate 90° CCW to source, reset cropping. Hot key: Ctrl+Left</source>
        <translation>Rotate 90° CCW to source, reset cropping. Hot key: Ctrl+Left</translation>
    </message>
    <message>
        <source>Rotate 180° to source, reset cropping. Hot key: Ctrl+Down</source>
        <translation>Rotate 180° to source, reset cropping. Hot key: Ctrl+Down</translation>
    </message>
    <message>
        <source>Output resolution</source>
        <translation>Output resolution</translation>
    </message>
    <message>
        <source>Hold rotation for next image</source>
        <translation>Hold rotation for next image</translation>
    </message>
    <message>
        <source>Convert to monochrome - for the next version</source>
        <translation>Convert to monochrome - for the next version</translation>
    </message>
    <message>
        <source>Without keypad: %1</source>
        <translation>Without keypad: %1</translation>
    </message>
</context>
</TS>
