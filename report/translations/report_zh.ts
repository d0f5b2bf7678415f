<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>report::Pictures</name>
    <message>
        <source>No pairs to show</source>
        <translation>没有可显示的电阻组合</translation>
    </message>
    <message>
        <source>Pairs 1–%1</source>
        <translation>第 1–%1 组</translation>
    </message>
    <message>
        <source>Pairs 1–%1 and %2</source>
        <translation>第 1–%1 组及第 %2 组</translation>
    </message>
    <message>
        <source>of %1, in the table&apos;s order</source>
        <translation>（共 %1 组，按表格顺序）</translation>
    </message>
    <message>
        <source>of the first %1 of %2 that fit, in the table&apos;s order</source>
        <translation>（共 %2 组符合，列出前 %1 组，按表格顺序）</translation>
    </message>
    <message>
        <source>worst case</source>
        <translation>最坏情况</translation>
    </message>
    <message>
        <source>RSS</source>
        <translation>RSS</translation>
    </message>
    <message>
        <source>nominal</source>
        <translation>标称值</translation>
    </message>
    <message>
        <source>window</source>
        <translation>输出范围</translation>
    </message>
    <message>
        <source>target</source>
        <translation>目标值</translation>
    </message>
    <message>
        <source>worst case, leaves the window</source>
        <translation>最坏情况（超出范围）</translation>
    </message>
    <message>
        <source>%1 (earlier inputs)</source>
        <translation>%1（先前的输入）</translation>
    </message>
    <message>
        <source>No samples</source>
        <translation>没有样本</translation>
    </message>
    <message>
        <source>inside the window</source>
        <translation>在输出范围内</translation>
    </message>
    <message>
        <source>samples</source>
        <translation>样本</translation>
    </message>
    <message>
        <source>outside</source>
        <translation>超出范围</translation>
    </message>
    <message>
        <source>mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>0.135 % and 99.865 %</source>
        <translation>0.135 % 和 99.865 % 分位点</translation>
    </message>
    <message>
        <source>regulator</source>
        <translation>稳压芯片</translation>
    </message>
    <message>
        <source>below the nominal output</source>
        <translation>低于标称输出一侧</translation>
    </message>
    <message>
        <source>above the nominal output</source>
        <translation>高于标称输出一侧</translation>
    </message>
    <message>
        <source>pin current</source>
        <translation>引脚电流</translation>
    </message>
</context>
</TS>
