<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>rezmora::designer::BandPicture</name>
    <message>
        <source>Output bands of the divider pairs</source>
        <translation>各电阻组合的输出电压范围</translation>
    </message>
</context>
<context>
    <name>rezmora::designer::DesignTableModel</name>
    <message>
        <source>R1</source>
        <translation>R1</translation>
    </message>
    <message>
        <source>R2</source>
        <translation>R2</translation>
    </message>
    <message>
        <source>Code 1</source>
        <translation>代码 1</translation>
    </message>
    <message>
        <source>Code 2</source>
        <translation>代码 2</translation>
    </message>
    <message>
        <source>Vnom</source>
        <translation>Vnom</translation>
    </message>
    <message>
        <source>Vmin</source>
        <translation>Vmin</translation>
    </message>
    <message>
        <source>Vmax</source>
        <translation>Vmax</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>误差</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>余量</translation>
    </message>
    <message>
        <source>Idiv</source>
        <translation>Idiv</translation>
    </message>
    <message>
        <source>Rtot</source>
        <translation>Rtot</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功耗</translation>
    </message>
    <message>
        <source>Upper resistor, from the output to the pin</source>
        <translation>上电阻，接在输出与反馈脚之间</translation>
    </message>
    <message>
        <source>Lower resistor, from the pin to ground</source>
        <translation>下电阻，接在反馈脚与地之间</translation>
    </message>
    <message>
        <source>Marking code of R1 (three digits for E24, EIA-96 for E96)</source>
        <translation>R1 的标记代码（E24 为三位数字，E96 为 EIA-96 代码）</translation>
    </message>
    <message>
        <source>Marking code of R2</source>
        <translation>R2 的标记代码</translation>
    </message>
    <message>
        <source>Output with every input at its nominal value</source>
        <translation>各输入均取标称值时的输出电压</translation>
    </message>
    <message>
        <source>Lowest output over the tolerances and spreads</source>
        <translation>考虑精度和偏差后的最低输出电压</translation>
    </message>
    <message>
        <source>Highest output over the tolerances and spreads</source>
        <translation>考虑精度和偏差后的最高输出电压</translation>
    </message>
    <message>
        <source>Nominal output against the target</source>
        <translation>标称输出相对目标值的误差</translation>
    </message>
    <message>
        <source>Distance of the worst case from the nearer window edge</source>
        <translation>最坏情况与较近范围边界的距离</translation>
    </message>
    <message>
        <source>Nominal current through the divider</source>
        <translation>流过分压电阻的标称电流</translation>
    </message>
    <message>
        <source>R1 + R2</source>
        <translation>R1 + R2</translation>
    </message>
    <message>
        <source>Power in the divider at the nominal output</source>
        <translation>标称输出时分压电阻的功耗</translation>
    </message>
    <message>
        <source>RSS min</source>
        <translation>RSS 最小</translation>
    </message>
    <message>
        <source>RSS max</source>
        <translation>RSS 最大</translation>
    </message>
    <message>
        <source>Yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>Lower end of the RSS band: the nominal output less the root sum of squares of every input&apos;s contribution</source>
        <translation>RSS 范围的下端：标称输出减去各输入影响的平方和根</translation>
    </message>
    <message>
        <source>Upper end of the RSS band</source>
        <translation>RSS 范围的上端</translation>
    </message>
    <message>
        <source>Share of the Monte Carlo samples inside the window</source>
        <translation>蒙特卡罗样本落在输出范围内的比例</translation>
    </message>
    <message>
        <source>Also at %1</source>
        <translation>其他数量级：%1</translation>
    </message>
    <message>
        <source>Other decades</source>
        <translation>其他数量级</translation>
    </message>
    <message>
        <source>The same ratio at other decades, as multiples of this row&apos;s R1 and R2: the same design at another current</source>
        <translation>同一比值在其他数量级上的组合，以本行 R1、R2 的倍数表示：同一设计，只是电流不同</translation>
    </message>
    <message>
        <source>%1 = %2</source>
        <translation>%1 = %2</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>电阻数</translation>
    </message>
    <message>
        <source>New values</source>
        <translation>新增阻值</translation>
    </message>
    <message>
        <source>Upper resistor, from the output to the pin: one value, or two in series (+) or in parallel (∥)</source>
        <translation>上电阻，接在输出与反馈脚之间：单只电阻，或两只串联（+）或并联（∥）</translation>
    </message>
    <message>
        <source>Lower resistor, from the pin to ground: one value, or two in series (+) or in parallel (∥)</source>
        <translation>下电阻，接在反馈脚与地之间：单只电阻，或两只串联（+）或并联（∥）</translation>
    </message>
    <message>
        <source>Resistors the pair takes in all, 2 to 4</source>
        <translation>这组共用的电阻只数，2 至 4</translation>
    </message>
    <message>
        <source>Values the pair adds to those already on the board, 0 to 4</source>
        <translation>这组在板上已有阻值之外新增的阻值种数，0 至 4</translation>
    </message>
</context>
<context>
    <name>rezmora::designer::DesignerWindow</name>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目标值</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Topology</source>
        <translation>接法</translation>
    </message>
    <message>
        <source>Regulator</source>
        <translation>稳压芯片</translation>
    </message>
    <message>
        <source>typ</source>
        <translation>典型</translation>
    </message>
    <message>
        <source>min</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Vsense</source>
        <translation>Vsense</translation>
    </message>
    <message>
        <source>Pin current</source>
        <translation>引脚电流</translation>
    </message>
    <message>
        <source>Resistors</source>
        <translation>电阻</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>Stock list</source>
        <translation>库存清单</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>阻值范围</translation>
    </message>
    <message>
        <source>Tolerance R1, R2</source>
        <translation>精度 R1、R2</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>Limits and order</source>
        <translation>限制与排序</translation>
    </message>
    <message>
        <source>Divider current</source>
        <translation>分压电流</translation>
    </message>
    <message>
        <source>R1 + R2</source>
        <translation>R1 + R2</translation>
    </message>
    <message>
        <source>Bias ratio</source>
        <translation>偏置比</translation>
    </message>
    <message>
        <source>× largest |Ipin|</source>
        <translation>× 最大 |Ipin|</translation>
    </message>
    <message>
        <source>&amp;Order</source>
        <translation>排序(&amp;O)</translation>
    </message>
    <message>
        <source>Target current</source>
        <translation>目标电流</translation>
    </message>
    <message>
        <source>Keep first</source>
        <translation>只保留前</translation>
    </message>
    <message>
        <source>rows</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Divider designer</source>
        <translation>电阻组合设计</translation>
    </message>
    <message>
        <source>target ± %</source>
        <translation>目标值 ± %</translation>
    </message>
    <message>
        <source>from – to</source>
        <translation>从 – 到</translation>
    </message>
    <message>
        <source>feedback pin (fb)</source>
        <translation>反馈脚 (fb)</translation>
    </message>
    <message>
        <source>three-pin adjustable (adj)</source>
        <translation>三端可调 (adj)</translation>
    </message>
    <message>
        <source>largest margin first</source>
        <translation>余量最大优先</translation>
    </message>
    <message>
        <source>smallest error first</source>
        <translation>误差最小优先</translation>
    </message>
    <message>
        <source>current nearest the target</source>
        <translation>电流最接近目标</translation>
    </message>
    <message>
        <source>table order (R1, then R2)</source>
        <translation>表格顺序（先 R1 后 R2）</translation>
    </message>
    <message>
        <source>fb: Vout = Vs·(1 + R1/R2) + I·R1
adj: Vout = Vs·(1 + R2/R1) + I·R2</source>
        <translation>fb: Vout = Vs·(1 + R1/R2) + I·R1
adj: Vout = Vs·(1 + R2/R1) + I·R2</translation>
    </message>
    <message>
        <source>series</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>none: the series</source>
        <translation>无：使用系列</translation>
    </message>
    <message>
        <source>e.g. 910, 1.1k</source>
        <translation>例如 910, 1.1k</translation>
    </message>
    <message>
        <source>all</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Choose a stock list: one value per line, optionally with its tolerance</source>
        <translation>选择库存清单：每行一个阻值，可附精度</translation>
    </message>
    <message>
        <source>&amp;Copy rows</source>
        <translation>复制行(&amp;C)</translation>
    </message>
    <message>
        <source>Copy the selected rows, tab-separated, for a spreadsheet</source>
        <translation>复制选中的行（制表符分隔，可粘贴到电子表格）</translation>
    </message>
    <message>
        <source>&amp;Save rows…</source>
        <translation>保存结果(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>重置(&amp;R)</translation>
    </message>
    <message>
        <source>Put every input back to its default</source>
        <translation>把所有输入恢复为默认值</translation>
    </message>
    <message>
        <source>Not enough memory for so many pairs: narrow the range or keep fewer rows</source>
        <translation>内存不足以容纳这么多组合：请缩小阻值范围或减少保留的行数</translation>
    </message>
    <message>
        <source>No pair stays inside the window. The closest misses are shown: widen the window or choose finer tolerances.</source>
        <translation>没有组合能保持在输出范围内。下面是最接近的组合：请放宽范围或选用更高精度。</translation>
    </message>
    <message>
        <source>Pairs found: %1 (the first %2 shown)</source>
        <translation>找到 %1 组（显示前 %2 组）</translation>
    </message>
    <message>
        <source>Pairs found: %1 (%2 kept)</source>
        <translation>找到 %1 组（保留 %2 组）</translation>
    </message>
    <message>
        <source>Pairs found: %1</source>
        <translation>找到 %1 组</translation>
    </message>
    <message>
        <source>Vsense typ</source>
        <translation>Vsense 典型</translation>
    </message>
    <message>
        <source>Vsense min</source>
        <translation>Vsense 最小</translation>
    </message>
    <message>
        <source>Vsense max</source>
        <translation>Vsense 最大</translation>
    </message>
    <message>
        <source>Pin current typ</source>
        <translation>引脚电流典型</translation>
    </message>
    <message>
        <source>Pin current min</source>
        <translation>引脚电流最小</translation>
    </message>
    <message>
        <source>Pin current max</source>
        <translation>引脚电流最大</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Tolerance R1</source>
        <translation>精度 R1</translation>
    </message>
    <message>
        <source>Tolerance R2</source>
        <translation>精度 R2</translation>
    </message>
    <message>
        <source>Divider current min</source>
        <translation>分压电流最小</translation>
    </message>
    <message>
        <source>Divider current max</source>
        <translation>分压电流最大</translation>
    </message>
    <message>
        <source>R1 + R2 min</source>
        <translation>R1 + R2 最小</translation>
    </message>
    <message>
        <source>R1 + R2 max</source>
        <translation>R1 + R2 最大</translation>
    </message>
    <message>
        <source>Rows copied: %1</source>
        <translation>已复制 %1 行</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>已保存 %1</translation>
    </message>
    <message>
        <source>Text files (*.txt *.csv);;All files (*)</source>
        <translation>文本文件 (*.txt *.csv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>Save rows</source>
        <translation>保存结果</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg)</source>
        <translation>SVG 图片 (*.svg)</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>Target output voltage in volts</source>
        <translation>目标输出电压（伏）</translation>
    </message>
    <message>
        <source>Allowed deviation from the target, in percent</source>
        <translation>相对目标值的允许偏差（百分比）</translation>
    </message>
    <message>
        <source>Lowest allowed output voltage</source>
        <translation>允许的最低输出电压</translation>
    </message>
    <message>
        <source>Highest allowed output voltage</source>
        <translation>允许的最高输出电压</translation>
    </message>
    <message>
        <source>Reference voltage at the pin, typical value</source>
        <translation>反馈脚的参考电压典型值</translation>
    </message>
    <message>
        <source>Lowest reference voltage; empty: the typical value</source>
        <translation>最低参考电压；留空则取典型值</translation>
    </message>
    <message>
        <source>Highest reference voltage; empty: the typical value</source>
        <translation>最高参考电压；留空则取典型值</translation>
    </message>
    <message>
        <source>Pin current in amps, such as 100n or -50u; positive into the feedback pin, out of the ADJ pin</source>
        <translation>引脚电流（安），例如 100n 或 -50u；流入反馈脚、流出 ADJ 脚为正</translation>
    </message>
    <message>
        <source>Lowest pin current; empty: the typical value</source>
        <translation>最小引脚电流；留空则取典型值</translation>
    </message>
    <message>
        <source>Highest pin current; empty: the typical value</source>
        <translation>最大引脚电流；留空则取典型值</translation>
    </message>
    <message>
        <source>E3 to E192, or a union such as E96+E24</source>
        <translation>E3 到 E192，或组合，例如 E96+E24</translation>
    </message>
    <message>
        <source>A file with one value per line, optionally with its tolerance (10k 1%); it takes the place of the series</source>
        <translation>每行一个阻值的文件，可附精度（10k 1%）；使用它时不再使用系列</translation>
    </message>
    <message>
        <source>Smallest value in ohms, such as 10, 4k7, 4.7k or 1M</source>
        <translation>最小阻值（欧），例如 10、4k7、4.7k 或 1M</translation>
    </message>
    <message>
        <source>Largest value in ohms, such as 10, 4k7, 4.7k or 1M</source>
        <translation>最大阻值（欧），例如 10、4k7、4.7k 或 1M</translation>
    </message>
    <message>
        <source>Tolerance of R1 in percent; empty: the series&apos; own</source>
        <translation>R1 的精度（百分比）；留空则取系列自身的精度</translation>
    </message>
    <message>
        <source>Tolerance of R2 in percent; empty: the series&apos; own</source>
        <translation>R2 的精度（百分比）；留空则取系列自身的精度</translation>
    </message>
    <message>
        <source>Values to leave out, separated by commas</source>
        <translation>要排除的阻值，用逗号分隔</translation>
    </message>
    <message>
        <source>Least nominal divider current in amps, such as 100u</source>
        <translation>最小标称分压电流（安），例如 100u</translation>
    </message>
    <message>
        <source>Greatest nominal divider current in amps, such as 1m</source>
        <translation>最大标称分压电流（安），例如 1m</translation>
    </message>
    <message>
        <source>Least R1 + R2 in ohms</source>
        <translation>R1 + R2 的最小值（欧）</translation>
    </message>
    <message>
        <source>Greatest R1 + R2 in ohms</source>
        <translation>R1 + R2 的最大值（欧）</translation>
    </message>
    <message>
        <source>The divider current at its lowest is at least this many times the largest pin current</source>
        <translation>分压电流的最低值至少是最大引脚电流的这么多倍</translation>
    </message>
    <message>
        <source>The order of the rows; a click on a column header sorts the table by that column instead</source>
        <translation>结果的排列顺序；点击列标题则按该列排序</translation>
    </message>
    <message>
        <source>The divider current to aim for when ordering by current</source>
        <translation>按电流排序时追求的分压电流</translation>
    </message>
    <message>
        <source>Keep only the first rows of the order; empty: all</source>
        <translation>只保留排序后的前若干行；留空则全部保留</translation>
    </message>
    <message>
        <source>%1: empty, type a value</source>
        <translation>%1：为空，请输入数值</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Accept by</source>
        <translation>接受条件</translation>
    </message>
    <message>
        <source>Least yield</source>
        <translation>最低良率</translation>
    </message>
    <message>
        <source>Samples, seed</source>
        <translation>样本数、种子</translation>
    </message>
    <message>
        <source>Distribution</source>
        <translation>分布</translation>
    </message>
    <message>
        <source>TCR R1, R2</source>
        <translation>温度系数 R1、R2</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>worst case: every corner of the tolerances and spreads stays inside the window
RSS: the nominal output and its root-sum-square band stay inside
yield: at least the least yield of Monte Carlo samples land inside</source>
        <translation>最坏情况：精度和偏差的每个极端组合都在输出范围内
RSS：标称输出及其平方和根范围都在范围内
良率：至少达到最低良率的蒙特卡罗样本落在范围内</translation>
    </message>
    <message>
        <source>Share of the samples that must land inside the window, in percent</source>
        <translation>必须落在输出范围内的样本比例（百分比）</translation>
    </message>
    <message>
        <source>Monte Carlo samples drawn for each pair</source>
        <translation>每组电阻抽取的蒙特卡罗样本数</translation>
    </message>
    <message>
        <source>Seed of the random draws: the same seed gives the same yields</source>
        <translation>随机抽样的种子：相同的种子得到相同的良率</translation>
    </message>
    <message>
        <source>How each resistor spreads within its tolerance</source>
        <translation>每个电阻在其精度内的分布方式</translation>
    </message>
    <message>
        <source>Temperature coefficient of R1 in ppm/K; it widens the tolerance over the temperatures</source>
        <translation>R1 的温度系数（ppm/K）；它在温度范围内放宽精度</translation>
    </message>
    <message>
        <source>Temperature coefficient of R2 in ppm/K</source>
        <translation>R2 的温度系数（ppm/K）</translation>
    </message>
    <message>
        <source>Lowest operating temperature in °C</source>
        <translation>最低工作温度（°C）</translation>
    </message>
    <message>
        <source>Highest operating temperature in °C</source>
        <translation>最高工作温度（°C）</translation>
    </message>
    <message>
        <source>Try the tolerance classes 5 %, 2 %, 1 %, 0.5 %, 0.25 % and 0.1 % for both resistors and list the loosest that gives a pair; the tolerance fields are not used</source>
        <translation>对两个电阻依次尝试 5 %、2 %、1 %、0.5 %、0.25 % 和 0.1 % 精度等级，列出能得到组合的最宽松等级；此时不使用精度输入框</translation>
    </message>
    <message>
        <source>highest yield first</source>
        <translation>良率最高优先</translation>
    </message>
    <message>
        <source>worst case</source>
        <translation>最坏情况</translation>
    </message>
    <message>
        <source>RSS band</source>
        <translation>RSS 范围</translation>
    </message>
    <message>
        <source>yield</source>
        <translation>良率</translation>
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
        <source>S&amp;top</source>
        <translation>停止(&amp;T)</translation>
    </message>
    <message>
        <source>Sort by %1, &amp;ascending</source>
        <translation>按%1升序排列(&amp;A)</translation>
    </message>
    <message>
        <source>Sort by %1, &amp;descending</source>
        <translation>按%1降序排列(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Back to the chosen order</source>
        <translation>恢复所选的排序(&amp;B)</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>Find the loosest tolerance class</source>
        <translation>寻找最宽松的精度等级</translation>
    </message>
    <message>
        <source>Stopped: the results of the last complete listing stay.</source>
        <translation>已停止：保留上次完整计算的结果。</translation>
    </message>
    <message>
        <source>Working out yields: %1 of %2 pairs</source>
        <translation>正在计算良率：%1 / %2 组</translation>
    </message>
    <message>
        <source>Tolerance class ±%1 %: %2</source>
        <translation>精度等级 ±%1 %：%2</translation>
    </message>
    <message>
        <source>The loosest tolerance class with a pair: ±%1 %</source>
        <translation>能得到组合的最宽松精度等级：±%1 %</translation>
    </message>
    <message>
        <source>No tolerance class down to ±0.1 % gives a pair.</source>
        <translation>直到 ±0.1 % 的精度等级都得不到组合。</translation>
    </message>
    <message>
        <source>Working out yields…</source>
        <translation>正在计算良率…</translation>
    </message>
    <message>
        <source>No pair reaches the least yield. The closest misses are shown with their yields: widen the window, lower the yield or choose finer tolerances.</source>
        <translation>没有组合达到最低良率。下面是最接近的组合及其良率：请放宽范围、降低良率或选用更高精度。</translation>
    </message>
    <message>
        <source>No pair keeps its RSS band inside the window. The closest misses are shown: widen the window or choose finer tolerances.</source>
        <translation>没有组合的 RSS 范围保持在输出范围内。下面是最接近的组合：请放宽范围或选用更高精度。</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>样本数</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>种子</translation>
    </message>
    <message>
        <source>TCR</source>
        <translation>温度系数</translation>
    </message>
    <message>
        <source>TCR R1</source>
        <translation>温度系数 R1</translation>
    </message>
    <message>
        <source>TCR R2</source>
        <translation>温度系数 R2</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Listing the pairs…</source>
        <translation>正在列出组合…</translation>
    </message>
    <message>
        <source>Stop the listing; the last results stay</source>
        <translation>停止列出；保留上次的结果</translation>
    </message>
    <message>
        <source>The rows shown were listed for earlier inputs, not for those above.</source>
        <translation>表中的组合是按先前的输入列出的，并非上方的输入。</translation>
    </message>
    <message>
        <source>%1 (earlier inputs)</source>
        <translation>%1（先前的输入）</translation>
    </message>
    <message>
        <source>There are no rows to export.</source>
        <translation>没有可导出的组合。</translation>
    </message>
    <message>
        <source>The inputs hold an error: put it right first.</source>
        <translation>输入有误：请先改正。</translation>
    </message>
    <message>
        <source>Select rows in the table to copy them (Ctrl+A selects all).</source>
        <translation>请先在表中选择要复制的行（Ctrl+A 全选）。</translation>
    </message>
    <message>
        <source>Save the band picture as PNG or SVG</source>
        <translation>将图片保存为 PNG 或 SVG</translation>
    </message>
    <message>
        <source>No pair meets the limits on current and resistance: %1 leaves none, even alone. Loosen it to see pairs.</source>
        <translation>没有组合满足电流和电阻的限制：即使单独使用，%1 也不留下任何组合。请放宽它。</translation>
    </message>
    <message>
        <source>No pair meets the limits on current and resistance together (%1): loosen one of them to see pairs.</source>
        <translation>没有组合同时满足电流和电阻的限制（%1）：请放宽其中之一。</translation>
    </message>
    <message>
        <source>No pair can be formed from the values in use.</source>
        <translation>所用的阻值组不成任何组合。</translation>
    </message>
    <message>
        <source>Only pairs within the limits on current and resistance (%1) were tried.</source>
        <translation>只尝试了满足电流和电阻限制（%1）的组合。</translation>
    </message>
    <message>
        <source>The range leaves out %1 of the stock list&apos;s %2 values.</source>
        <translation>阻值范围排除了库存清单 %2 个阻值中的 %1 个。</translation>
    </message>
    <message>
        <source>whole list</source>
        <translation>整个清单</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>the lower end “%1”</source>
        <translation>下限“%1”</translation>
    </message>
    <message>
        <source>the upper end “%1”</source>
        <translation>上限“%1”</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>%1 is not a number; type one such as 3.3, 800m or 4k7</source>
        <translation>%1不是有效的数值，请输入如 3.3、800m 或 4k7 这样的数</translation>
    </message>
    <message>
        <source>%1 is not a plain number such as 25 or 99.5</source>
        <translation>%1不是普通数值，请输入如 25 或 99.5 这样的数</translation>
    </message>
    <message>
        <source>%1 is not a whole number of at least %2</source>
        <translation>%1不是不小于 %2 的整数</translation>
    </message>
    <message>
        <source>%1 is not a whole number</source>
        <translation>%1不是整数</translation>
    </message>
    <message>
        <source>%1 is not a percentage such as 1 or 0.5</source>
        <translation>%1不是有效的百分比，请输入如 1 或 0.5 这样的数</translation>
    </message>
    <message>
        <source>the lower end is empty</source>
        <translation>下限为空</translation>
    </message>
    <message>
        <source>the upper end is empty</source>
        <translation>上限为空</translation>
    </message>
    <message>
        <source>%1 is not a lowest and a highest value</source>
        <translation>%1不是一对下限和上限</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1不是有效的数值</translation>
    </message>
    <message>
        <source>%1 is not a series; choose E3 to E192, or a union such as E96+E24</source>
        <translation>%1不是有效的系列，请选择 E3 到 E192，或组合，例如 E96+E24</translation>
    </message>
    <message>
        <source>%1 is none of the choices</source>
        <translation>%1不是可选的选项</translation>
    </message>
    <message>
        <source>%1 must be above zero</source>
        <translation>%1必须大于零</translation>
    </message>
    <message>
        <source>%1 must be at least %2</source>
        <translation>%1不能小于 %2</translation>
    </message>
    <message>
        <source>%1 must be at most %2</source>
        <translation>%1不能大于 %2</translation>
    </message>
    <message>
        <source>%1 must be 0 or at least %2 in size</source>
        <translation>%1必须为 0，或绝对值不小于 %2</translation>
    </message>
    <message>
        <source>%1 must lie from %2 to %3</source>
        <translation>%1必须在 %2 到 %3 之间</translation>
    </message>
    <message>
        <source>%1 must be at least 0 % and below 100 %</source>
        <translation>%1必须不小于 0 % 且小于 100 %</translation>
    </message>
    <message>
        <source>the lower end is above the upper end</source>
        <translation>下限高于上限</translation>
    </message>
    <message>
        <source>%1 is above %2 (%3)</source>
        <translation>%1高于%2（%3）</translation>
    </message>
    <message>
        <source>%1 is below %2 (%3)</source>
        <translation>%1低于%2（%3）</translation>
    </message>
    <message>
        <source>%1 to %2 does not hold the target %3</source>
        <translation>%1 到 %2 不包含目标值 %3</translation>
    </message>
    <message>
        <source>“%1” needs a value in %2</source>
        <translation>“%1”需要先填写%2</translation>
    </message>
    <message>
        <source>“%1” works only with “%2” under %3; choose it there</source>
        <translation>“%1”仅在%3为“%2”时可用，请在%3中选择“%2”</translation>
    </message>
    <message>
        <source>cannot be used together with %1</source>
        <translation>不能与%1同时使用</translation>
    </message>
    <message>
        <source>%1 widens the tolerance of %2 to %3 % over the temperatures, 100 % or more</source>
        <translation>%1使 %2 的精度在温度范围内放宽到 %3 %，达到或超过 100 %</translation>
    </message>
    <message>
        <source>%1 leaves no value in the range</source>
        <translation>%1排除后，阻值范围内已没有可用阻值</translation>
    </message>
    <message>
        <source>no value of the stock list lies in it</source>
        <translation>其中没有库存清单中的阻值</translation>
    </message>
    <message>
        <source>no %1 value lies in it</source>
        <translation>其中没有 %1 系列的阻值</translation>
    </message>
    <message>
        <source>“%1” holds more than %2 values</source>
        <translation>“%1”中的阻值超过 %2 个</translation>
    </message>
    <message>
        <source>more than %1 pairs fit: narrow the window or the range, or keep fewer rows</source>
        <translation>符合的组合超过 %1 组：请缩小输出范围或阻值范围，或减少保留的行数</translation>
    </message>
    <message>
        <source>cannot read “%1”</source>
        <translation>无法读取“%1”</translation>
    </message>
    <message>
        <source>“%1” is a folder, not a stock list</source>
        <translation>“%1”是文件夹，不是库存清单</translation>
    </message>
    <message>
        <source>“%1” lists no value</source>
        <translation>“%1”中没有任何阻值</translation>
    </message>
    <message>
        <source>longer than %1 characters</source>
        <translation>超过 %1 个字符</translation>
    </message>
    <message>
        <source>“%1” is not a value with an optional tolerance, such as 10k or 10k 1%</source>
        <translation>“%1”不是阻值（可附精度），例如 10k 或 10k 1%</translation>
    </message>
    <message>
        <source>“%1” has no tolerance: write one after the value (10k 1%), or type the tolerances of R1 and R2</source>
        <translation>“%1”没有精度：请在阻值后写上精度（如 10k 1%），或填写 R1 和 R2 的精度</translation>
    </message>
    <message>
        <source>“%1” repeats the value of line %2 with another tolerance</source>
        <translation>“%1”与第 %2 行的阻值相同，但精度不同</translation>
    </message>
    <message>
        <source>the yields would draw more than %1 samples and take too long: narrow the window or the range, or lower the samples</source>
        <translation>计算良率需要抽取超过 %1 个样本，耗时过长：请缩小输出范围或阻值范围，或减少样本数</translation>
    </message>
    <message>
        <source>JSON documents (*.json)</source>
        <translation>JSON 文档 (*.json)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>JSON 行文件 (*.jsonl)</translation>
    </message>
    <message>
        <source>Save every row as CSV, a JSON document or JSON lines</source>
        <translation>将所有行保存为 CSV、JSON 文档或 JSON 行文件</translation>
    </message>
    <message>
        <source>&amp;Bands</source>
        <translation>输出电压范围(&amp;B)</translation>
    </message>
    <message>
        <source>Pair &amp;details</source>
        <translation>组合详情(&amp;D)</translation>
    </message>
    <message>
        <source>Why this pair: the selected row&apos;s details, or a pair you type</source>
        <translation>为什么选这组：所选行的详细情况，或自行输入的一组电阻</translation>
    </message>
    <message>
        <source>Pairs found: %1 in %2 ratios (the first %3 shown)</source>
        <translation>找到 %1 组，共 %2 种比值（显示前 %3 种）</translation>
    </message>
    <message>
        <source>Pairs found: %1 in %2 ratios (%3 kept)</source>
        <translation>找到 %1 组，共 %2 种比值（保留 %3 种）</translation>
    </message>
    <message>
        <source>Pairs found: %1 in %2 ratios</source>
        <translation>找到 %1 组，共 %2 种比值</translation>
    </message>
    <message>
        <source>One row per rat&amp;io</source>
        <translation>每个比值一行(&amp;I)</translation>
    </message>
    <message>
        <source>One row per ratio</source>
        <translation>每个比值一行</translation>
    </message>
    <message>
        <source>3.57k/1.15k, 35.7k/11.5k and 357k/115k are one design at three currents: list the first of them in the order, and name the other decades in its last column</source>
        <translation>3.57k/1.15k、35.7k/11.5k 与 357k/115k 是同一设计在三种电流下的组合：只列出排序中的第一组，并在最后一列注明其他数量级</translation>
    </message>
    <message>
        <source>There is no pair on the details tab to report.</source>
        <translation>“组合详情”页上没有可报告的电阻组合。</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>保存报告</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>PDF 文档 (*.pdf)</translation>
    </message>
    <message>
        <source>Design report</source>
        <translation>设计报告</translation>
    </message>
    <message>
        <source>Report sent to %1</source>
        <translation>报告已发送到 %1</translation>
    </message>
    <message>
        <source>Save r&amp;eport…</source>
        <translation>保存报告(&amp;E)…</translation>
    </message>
    <message>
        <source>Pri&amp;nt…</source>
        <translation>打印(&amp;N)…</translation>
    </message>
    <message>
        <source>Choose a row or type a pair: the report shows its details.</source>
        <translation>请选择一行或输入一组电阻：报告会给出其详情。</translation>
    </message>
    <message>
        <source>Save a PDF report: the conditions, the chosen pair&apos;s details and pictures, and the first rows</source>
        <translation>保存 PDF 报告：设计条件、所选组合的详情与图示以及前几行</translation>
    </message>
    <message>
        <source>Print the report</source>
        <translation>打印报告</translation>
    </message>
    <message>
        <source>&amp;Legs</source>
        <translation>每臂电阻(&amp;L)</translation>
    </message>
    <message>
        <source>Values on the bo&amp;ard</source>
        <translation>板上已有阻值(&amp;A)</translation>
    </message>
    <message>
        <source>Max new values</source>
        <translation>最多新增阻值</translation>
    </message>
    <message>
        <source>fewest new values first</source>
        <translation>新增阻值最少优先</translation>
    </message>
    <message>
        <source>fewest parts first</source>
        <translation>电阻只数最少优先</translation>
    </message>
    <message>
        <source>one resistor</source>
        <translation>单只电阻</translation>
    </message>
    <message>
        <source>two, in series or parallel</source>
        <translation>两只，串联或并联</translation>
    </message>
    <message>
        <source>two in series</source>
        <translation>两只串联</translation>
    </message>
    <message>
        <source>two in parallel</source>
        <translation>两只并联</translation>
    </message>
    <message>
        <source>two, every form</source>
        <translation>两只，全部组合</translation>
    </message>
    <message>
        <source>Legs</source>
        <translation>每臂电阻</translation>
    </message>
    <message>
        <source>Each of R1 and R2 as one resistor, or as two in series or in parallel drawn from the same values, each at its own tolerance; every form also keeps two resistors where one value would do (10k + 10k beside 20k)</source>
        <translation>R1 和 R2 各用单只电阻，或用取自同一组阻值的两只电阻串联或并联，每只电阻按各自的精度计算；“全部组合”还保留单只阻值即可代替的两只组合（有 20k 时的 10k + 10k）</translation>
    </message>
    <message>
        <source>Values on the board</source>
        <translation>板上已有阻值</translation>
    </message>
    <message>
        <source>The values the board already carries, one per line, optionally with its tolerance (10k 1%): the pairs may use them, and each row counts the values it adds</source>
        <translation>电路板上已有的阻值，每行一个，可附精度（10k 1%）：组合可以使用这些阻值，每行统计它新增的阻值种数</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Keep only the pairs that add at most this many values to the board; empty: any</source>
        <translation>只保留新增阻值种数不超过此数的组合；留空则不限</translation>
    </message>
    <message>
        <source>any</source>
        <translation>不限</translation>
    </message>
    <message>
        <source>the list holds no value</source>
        <translation>清单中没有任何阻值</translation>
    </message>
    <message>
        <source>the list holds more than %1 values</source>
        <translation>清单中的阻值超过 %1 个</translation>
    </message>
    <message>
        <source>No pair adds at most %1 values to the board: raise %2 to see pairs.</source>
        <translation>没有在板上最多新增 %1 种阻值的组合：请调高%2以显示组合。</translation>
    </message>
    <message>
        <source>%1, from %2 legs a side</source>
        <translation>%1，每边由 %2 种电阻组合中选取</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open case…</source>
        <translation>打开方案(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>最近的方案(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Save case</source>
        <translation>保存方案(&amp;S)</translation>
    </message>
    <message>
        <source>Save case &amp;as…</source>
        <translation>方案另存为(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>No cases yet</source>
        <translation>暂无方案</translation>
    </message>
    <message>
        <source>&amp;Clear the list</source>
        <translation>清除列表(&amp;C)</translation>
    </message>
    <message>
        <source>The case %1 no longer exists.</source>
        <translation>方案 %1 已不存在。</translation>
    </message>
    <message>
        <source>%1 is taken off the recent cases.</source>
        <translation>已将 %1 从最近的方案中移除。</translation>
    </message>
    <message>
        <source>Open case</source>
        <translation>打开方案</translation>
    </message>
    <message>
        <source>Rezmora case (*.toml)</source>
        <translation>Rezmora 方案 (*.toml)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>The case %1 could not be opened; the inputs stay as they were.</source>
        <translation>无法打开方案 %1，输入保持不变。</translation>
    </message>
    <message>
        <source>case</source>
        <translation>方案</translation>
    </message>
    <message>
        <source>Save case</source>
        <translation>保存方案</translation>
    </message>
    <message>
        <source>The case was not saved to %1.</source>
        <translation>方案未能保存到 %1。</translation>
    </message>
    <message>
        <source>Saved the case to %1.</source>
        <translation>方案已保存到 %1。</translation>
    </message>
    <message>
        <source>The inputs of %1 have changed since it was saved.</source>
        <translation>%1 保存之后，输入已有改动。</translation>
    </message>
    <message>
        <source>Save the changes to the case file?</source>
        <translation>是否将改动保存到方案文件？</translation>
    </message>
    <message>
        <source>&amp;Part</source>
        <translation>型号(&amp;P)</translation>
    </message>
    <message>
        <source>Find t&amp;he loosest tolerance class</source>
        <translation>寻找最宽松的精度等级(&amp;H)</translation>
    </message>
    <message>
        <source>Sa&amp;ve picture…</source>
        <translation>保存图片(&amp;V)…</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Discard the changes</source>
        <translation>放弃改动(&amp;D)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open &amp;board…</source>
        <translation>打开电路板文件(&amp;B)…</translation>
    </message>
    <message>
        <source>Open board</source>
        <translation>打开电路板文件</translation>
    </message>
    <message>
        <source>Rezmora board (*.toml)</source>
        <translation>Rezmora 电路板文件 (*.toml)</translation>
    </message>
</context>
<context>
    <name>rezmora::designer::PairDetailsView</name>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Nominal</source>
        <translation>标称输出</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>最低输出</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>最高输出</translation>
    </message>
    <message>
        <source>RSS band</source>
        <translation>RSS 范围</translation>
    </message>
    <message>
        <source>Monte Carlo</source>
        <translation>蒙特卡罗</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>分布</translation>
    </message>
    <message>
        <source>Yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>Divider current</source>
        <translation>分压电流</translation>
    </message>
    <message>
        <source>Dissipation</source>
        <translation>功耗</translation>
    </message>
    <message>
        <source>Marking</source>
        <translation>标记代码</translation>
    </message>
    <message>
        <source>Check %1: %2</source>
        <translation>核对 %1：%2</translation>
    </message>
    <message>
        <source>Check %1&apos;s tolerance: %2</source>
        <translation>核对 %1 的精度：%2</translation>
    </message>
    <message>
        <source>Not enough memory for so many samples: draw fewer</source>
        <translation>内存不足以抽取这么多样本：请减少样本数</translation>
    </message>
    <message>
        <source>Any value, standard or not: 33.2k, 4k7, 1M</source>
        <translation>任意阻值，标准系列内外均可：33.2k、4k7、1M</translation>
    </message>
    <message>
        <source>Tolerance in percent; empty: the one the pairs are listed with</source>
        <translation>精度（百分比）；留空则取列表所用的精度</translation>
    </message>
    <message>
        <source>Check a pair:</source>
        <translation>核对一组：</translation>
    </message>
    <message>
        <source>R1 %1, R2 %2</source>
        <translation>R1 %1，R2 %2</translation>
    </message>
    <message>
        <source>feedback pin: Vs from FB to ground, Ipin into FB</source>
        <translation>反馈脚：Vs 位于 FB 与地之间，Ipin 流入 FB</translation>
    </message>
    <message>
        <source>adjustable: Vs from ADJ to OUT, Ipin out of ADJ</source>
        <translation>三端可调：Vs 位于 ADJ 与 OUT 之间，Ipin 流出 ADJ</translation>
    </message>
    <message>
        <source>%1 + %2 drift</source>
        <translation>%1 + 温漂 %2</translation>
    </message>
    <message>
        <source>%1, %2 from the target %3</source>
        <translation>%1，相对目标值 %3 的误差 %2</translation>
    </message>
    <message>
        <source>R1 low</source>
        <translation>R1 偏小</translation>
    </message>
    <message>
        <source>R1 high</source>
        <translation>R1 偏大</translation>
    </message>
    <message>
        <source>R2 low</source>
        <translation>R2 偏小</translation>
    </message>
    <message>
        <source>R2 high</source>
        <translation>R2 偏大</translation>
    </message>
    <message>
        <source>Vs min</source>
        <translation>Vs 最小</translation>
    </message>
    <message>
        <source>Vs max</source>
        <translation>Vs 最大</translation>
    </message>
    <message>
        <source>pin current min</source>
        <translation>引脚电流最小</translation>
    </message>
    <message>
        <source>pin current max</source>
        <translation>引脚电流最大</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1，取 %2</translation>
    </message>
    <message>
        <source>margin %1 to the lower edge %2</source>
        <translation>距下限 %2 的余量 %1</translation>
    </message>
    <message>
        <source>margin %1 to the upper edge %2</source>
        <translation>距上限 %2 的余量 %1</translation>
    </message>
    <message>
        <source>%1 to %2 (−%3, +%4)</source>
        <translation>%1 至 %2（−%3，+%4）</translation>
    </message>
    <message>
        <source>inside the window</source>
        <translation>在输出范围内</translation>
    </message>
    <message>
        <source>leaves the window</source>
        <translation>超出输出范围</translation>
    </message>
    <message>
        <source>each source&apos;s share of the band:</source>
        <translation>各因素在该范围中所占的比例：</translation>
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
        <source>%1, %2 samples, seed %3</source>
        <translation>%1，%2 个样本，种子 %3</translation>
    </message>
    <message>
        <source>mean %1, σ %2; 0.135 %: %3, 99.865 %: %4</source>
        <translation>平均值 %1，σ %2；0.135 % 分位点 %3，99.865 % 分位点 %4</translation>
    </message>
    <message>
        <source>%1 (%2 of %3 samples inside the window)</source>
        <translation>%1（%3 个样本中有 %2 个在输出范围内）</translation>
    </message>
    <message>
        <source>below the least yield of %1</source>
        <translation>低于最低良率 %1</translation>
    </message>
    <message>
        <source>no window, no yield</source>
        <translation>没有输出范围，无法计算良率</translation>
    </message>
    <message>
        <source>%1 nominal, %2 lowest</source>
        <translation>标称 %1，最低 %2</translation>
    </message>
    <message>
        <source>R1 %1, R2 %2 at the highest output</source>
        <translation>最高输出时 R1 %1，R2 %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Select a row of the table, or type a pair to check.</source>
        <translation>请在表格中选择一行，或输入一组电阻进行核对。</translation>
    </message>
    <message>
        <source>Working the details out…</source>
        <translation>正在计算详情…</translation>
    </message>
    <message>
        <source>%1 low</source>
        <translation>%1 偏小</translation>
    </message>
    <message>
        <source>%1 high</source>
        <translation>%1 偏大</translation>
    </message>
    <message>
        <source>%1 at the highest output</source>
        <translation>最高输出时 %1</translation>
    </message>
</context>
<context>
    <name>rezmora::designer::RegulatorPicker</name>
    <message>
        <source>%1 (edited)</source>
        <translation>%1（已改动）</translation>
    </message>
    <message>
        <source>%1 (not in the library)</source>
        <translation>%1（不在芯片库中）</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Custom (library not read)</source>
        <translation>自定义（芯片库未能读取）</translation>
    </message>
    <message>
        <source>the numbers typed in the fields</source>
        <translation>使用各栏中输入的数值</translation>
    </message>
    <message>
        <source>type to search</source>
        <translation>输入以搜索</translation>
    </message>
    <message>
        <source>From your library: %1</source>
        <translation>来自您的芯片库：%1</translation>
    </message>
    <message>
        <source>The regulator library could not be read, so no part is offered:</source>
        <translation>稳压芯片库无法读取，因此没有可选的型号：</translation>
    </message>
    <message>
        <source>%1 is not in the regulator library: the fields hold the numbers they were given.</source>
        <translation>%1 不在稳压芯片库中：各栏保留其原有的数值。</translation>
    </message>
    <message>
        <source>A part of the regulator library fills the topology, Vsense and pin current with its datasheet numbers. Type part of a name (317, tps56), a maker or a kind to search; Enter takes the first part found.</source>
        <translation>从稳压芯片库选择型号，即以其数据手册数值填入接法、Vsense 和引脚电流。输入名称的一部分（如 317、tps56）、厂商或类型即可搜索；按回车选用找到的第一个型号。</translation>
    </message>
    <message>
        <source>Typed over: %1. The listing runs on the fields as they stand; choose the part again to put its numbers back.</source>
        <translation>已改动：%1。列表按各栏当前的数值计算；再次选择该型号可恢复其数据手册数值。</translation>
    </message>
    <message>
        <source>typ %1, min %2, max %3</source>
        <translation>典型值 %1，最小值 %2，最大值 %3</translation>
    </message>
    <message>
        <source>Reference: %1</source>
        <translation>参考电压：%1</translation>
    </message>
    <message>
        <source>Pin current: %1</source>
        <translation>引脚电流：%1</translation>
    </message>
    <message>
        <source>Topology: %1</source>
        <translation>接法：%1</translation>
    </message>
    <message>
        <source>Source: %1</source>
        <translation>出处：%1</translation>
    </message>
    <message>
        <source>proven by its datasheet example</source>
        <translation>已由数据手册示例验证</translation>
    </message>
    <message>
        <source>no datasheet example checked</source>
        <translation>未经数据手册示例验证</translation>
    </message>
    <message>
        <source>limits at 25 °C only: %1</source>
        <translation>仅 25 °C 的极限：%1</translation>
    </message>
    <message>
        <source>Proven by its datasheet&apos;s example: R1 = %1 and R2 = %2 give %3 with the typical reference and pin current, where the datasheet states %4 (%5).</source>
        <translation>已由数据手册示例验证：R1 = %1、R2 = %2 在典型基准和典型引脚电流下得出 %3，数据手册给出 %4（%5）。</translation>
    </message>
    <message>
        <source>Not proven by a datasheet example: %1</source>
        <translation>未经数据手册示例验证：%1</translation>
    </message>
    <message>
        <source>none was checked</source>
        <translation>未核对任何示例</translation>
    </message>
    <message>
        <source>Limits that hold at 25 °C only: %1. The worst case takes them as written; it does not cover their drift over temperature.</source>
        <translation>仅在 25 °C 下成立的极限：%1。最坏情况按所写数值计算，不包括它们随温度的漂移。</translation>
    </message>
</context>
</TS>
