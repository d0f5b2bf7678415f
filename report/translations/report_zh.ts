<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>rezmora::report::DesignReport</name>
    <message>
        <source>by yield</source>
        <translation>按良率</translation>
    </message>
    <message>
        <source>table order</source>
        <translation>表格顺序</translation>
    </message>
    <message>
        <source>by error from the target</source>
        <translation>按与目标值的误差</translation>
    </message>
    <message>
        <source>by margin to the window</source>
        <translation>按到输出范围的余量</translation>
    </message>
    <message>
        <source>by closeness to the current %1</source>
        <translation>按与电流 %1 的接近程度</translation>
    </message>
    <message>
        <source>by closeness to a target current</source>
        <translation>按与目标电流的接近程度</translation>
    </message>
    <message>
        <source>worst case over the 16 corners</source>
        <translation>16 个角点的最坏情况</translation>
    </message>
    <message>
        <source>RSS band inside the window</source>
        <translation>RSS 范围在输出范围内</translation>
    </message>
    <message>
        <source>Monte Carlo yield of at least %1 (%2, %3 samples, seed %4)</source>
        <translation>蒙特卡罗良率不低于 %1（%2，%3 个样本，种子 %4）</translation>
    </message>
    <message>
        <source>uniform</source>
        <translation>均匀分布</translation>
    </message>
    <message>
        <source>normal, σ = t/3</source>
        <translation>正态分布，σ = t/3</translation>
    </message>
    <message>
        <source>%1 (min %2, max %3)</source>
        <translation>%1（最小 %2，最大 %3）</translation>
    </message>
    <message>
        <source>stock list %1 (%2 values)</source>
        <translation>库存清单 %1（%2 个阻值）</translation>
    </message>
    <message>
        <source>Target output</source>
        <translation>目标输出</translation>
    </message>
    <message>
        <source>Output window</source>
        <translation>输出范围</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Topology</source>
        <translation>拓扑</translation>
    </message>
    <message>
        <source>feedback pin (FB)</source>
        <translation>反馈引脚（FB）</translation>
    </message>
    <message>
        <source>adjustable regulator (ADJ)</source>
        <translation>可调稳压器（ADJ）</translation>
    </message>
    <message>
        <source>Sense voltage</source>
        <translation>基准电压</translation>
    </message>
    <message>
        <source>Pin current</source>
        <translation>引脚电流</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>阻值</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>阻值范围</translation>
    </message>
    <message>
        <source>every value of the list</source>
        <translation>清单中的全部阻值</translation>
    </message>
    <message>
        <source>Excluded</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>the series&apos; own</source>
        <translation>系列自身的</translation>
    </message>
    <message>
        <source>Tolerances as given</source>
        <translation>给定的容差</translation>
    </message>
    <message>
        <source>R1 %1, R2 %2</source>
        <translation>R1 %1，R2 %2</translation>
    </message>
    <message>
        <source>Temperature drift</source>
        <translation>温度漂移</translation>
    </message>
    <message>
        <source>R1 %1 ppm/°C, R2 %2 ppm/°C over %3 °C to %4 °C</source>
        <translation>R1 %1 ppm/°C，R2 %2 ppm/°C，温度 %3 °C 至 %4 °C</translation>
    </message>
    <message>
        <source>%1 (%2 own + %3 drift)</source>
        <translation>%1（自身 %2 + 漂移 %3）</translation>
    </message>
    <message>
        <source>Tolerances after drift</source>
        <translation>计入漂移后的容差</translation>
    </message>
    <message>
        <source>divider current ≥ %1</source>
        <translation>分压电流 ≥ %1</translation>
    </message>
    <message>
        <source>divider current ≤ %1</source>
        <translation>分压电流 ≤ %1</translation>
    </message>
    <message>
        <source>R1 + R2 ≥ %1</source>
        <translation>R1 + R2 ≥ %1</translation>
    </message>
    <message>
        <source>R1 + R2 ≤ %1</source>
        <translation>R1 + R2 ≤ %1</translation>
    </message>
    <message>
        <source>bias ratio ≥ %1</source>
        <translation>偏置比 ≥ %1</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>筛选条件</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>判定方法</translation>
    </message>
    <message>
        <source>, the first %1</source>
        <translation>，前 %1 组</translation>
    </message>
    <message>
        <source>, one row per ratio</source>
        <translation>，每个比值一行</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>Pairs found</source>
        <translation>符合的组合数</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>电阻组合</translation>
    </message>
    <message>
        <source>Marking codes</source>
        <translation>标记代码</translation>
    </message>
    <message>
        <source>Nominal output</source>
        <translation>标称输出</translation>
    </message>
    <message>
        <source>%1, %2 from the target</source>
        <translation>%1，与目标值相差 %2</translation>
    </message>
    <message>
        <source>%1, margin %2</source>
        <translation>%1，余量 %2</translation>
    </message>
    <message>
        <source>Worst case, lowest</source>
        <translation>最坏情况最低值</translation>
    </message>
    <message>
        <source>Worst case, highest</source>
        <translation>最坏情况最高值</translation>
    </message>
    <message>
        <source>RSS band</source>
        <translation>RSS 范围</translation>
    </message>
    <message>
        <source>%1 to %2 (−%3, +%4)</source>
        <translation>%1 至 %2（−%3，+%4）</translation>
    </message>
    <message>
        <source>Monte Carlo</source>
        <translation>蒙特卡罗</translation>
    </message>
    <message>
        <source>%1, %2 samples, seed %3</source>
        <translation>%1，%2 个样本，种子 %3</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>mean %1, σ %2; 0.135 %: %3, 99.865 %: %4</source>
        <translation>平均值 %1，σ %2；0.135 %：%3，99.865 %：%4</translation>
    </message>
    <message>
        <source>Yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>%1 (%2 of %3 samples inside the window)</source>
        <translation>%1（%3 个样本中有 %2 个在输出范围内）</translation>
    </message>
    <message>
        <source>no window, no yield</source>
        <translation>无输出范围，无良率</translation>
    </message>
    <message>
        <source>Divider current</source>
        <translation>分压电流</translation>
    </message>
    <message>
        <source>%1 nominal, %2 lowest</source>
        <translation>标称 %1，最低 %2</translation>
    </message>
    <message>
        <source>Dissipation</source>
        <translation>功耗</translation>
    </message>
    <message>
        <source>R1 %1, R2 %2 at the highest output</source>
        <translation>最高输出时 R1 %1，R2 %2</translation>
    </message>
    <message>
        <source>codes</source>
        <translation>代码</translation>
    </message>
    <message>
        <source>nominal</source>
        <translation>标称值</translation>
    </message>
    <message>
        <source>lowest</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>highest</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>error</source>
        <translation>误差</translation>
    </message>
    <message>
        <source>margin</source>
        <translation>余量</translation>
    </message>
    <message>
        <source>current</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>The first %1 of %2 rows, in the listing&apos;s order.</source>
        <translation>按列表顺序列出 %2 行中的前 %1 行。</translation>
    </message>
    <message>
        <source>Every row of the listing, in its order.</source>
        <translation>按列表顺序列出全部行。</translation>
    </message>
    <message>
        <source>Feedback divider design report</source>
        <translation>反馈分压电阻设计报告</translation>
    </message>
    <message>
        <source>Conditions</source>
        <translation>设计条件</translation>
    </message>
    <message>
        <source>Chosen pair: %1 / %2</source>
        <translation>所选组合：%1 / %2</translation>
    </message>
    <message>
        <source>Each source&apos;s share of the RSS band</source>
        <translation>各误差来源在 RSS 范围中的占比</translation>
    </message>
    <message>
        <source>Monte Carlo outputs</source>
        <translation>蒙特卡罗输出分布</translation>
    </message>
    <message>
        <source>Output bands of the first pairs</source>
        <translation>前几组的输出电压范围</translation>
    </message>
    <message>
        <source>The first rows of the listing</source>
        <translation>列表的前几行</translation>
    </message>
    <message>
        <source>Tolerance class</source>
        <translation>容差等级</translation>
    </message>
    <message>
        <source>the loosest class with a pair: %1 for both resistors</source>
        <translation>有可用组合的最宽容差等级：两只电阻均为 %1</translation>
    </message>
    <message>
        <source>no class down to 0.1 % has a pair</source>
        <translation>直到 0.1 % 的各等级都没有可用组合</translation>
    </message>
    <message>
        <source>by values new to the board, then parts</source>
        <translation>按板上新增阻值种数，其次按电阻只数</translation>
    </message>
    <message>
        <source>by number of parts</source>
        <translation>按电阻只数</translation>
    </message>
    <message>
        <source>each one resistor or two in series</source>
        <translation>每臂单只电阻或两只串联</translation>
    </message>
    <message>
        <source>each one resistor or two in parallel</source>
        <translation>每臂单只电阻或两只并联</translation>
    </message>
    <message>
        <source>each one resistor, or two in series or in parallel</source>
        <translation>每臂单只电阻，或两只串联或并联</translation>
    </message>
    <message>
        <source>each one resistor, or two in series or in parallel, also where one value would do</source>
        <translation>每臂单只电阻，或两只串联或并联，包括单只阻值即可代替的组合</translation>
    </message>
    <message>
        <source>Legs</source>
        <translation>每臂电阻</translation>
    </message>
    <message>
        <source>Values on the board</source>
        <translation>板上已有阻值</translation>
    </message>
    <message>
        <source>New values</source>
        <translation>新增阻值</translation>
    </message>
    <message>
        <source>at most %1 a pair added to the board</source>
        <translation>每组最多在板上新增 %1 种阻值</translation>
    </message>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
    <message>
        <source>%1 at the highest output</source>
        <translation>最高输出时 %1</translation>
    </message>
</context>
<context>
    <name>rezmora::report::Pictures</name>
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
