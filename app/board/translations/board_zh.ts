<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>rezmora::board::BoardBomModel</name>
    <message>
        <source>on the board</source>
        <translation>板上已有</translation>
    </message>
    <message>
        <source>new</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>阻值</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>On the board</source>
        <translation>板上已有</translation>
    </message>
    <message>
        <source>Used in</source>
        <translation>用于</translation>
    </message>
    <message>
        <source>The finest tolerance any of its places asks for</source>
        <translation>各位置所要求的最高精度</translation>
    </message>
    <message>
        <source>Whether the board already carries the value or the design adds it</source>
        <translation>该阻值是板上已有的，还是本次设计新增的</translation>
    </message>
    <message>
        <source>Each place of the value: rail and position</source>
        <translation>该阻值的每个位置：电源轨和位号</translation>
    </message>
</context>
<context>
    <name>rezmora::board::BoardRailsModel</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>no pair within the limits</source>
        <translation>没有满足限制的组合</translation>
    </message>
    <message>
        <source>No pair keeps the worst case inside this rail&apos;s window: the row shows the pair that misses by the least.</source>
        <translation>没有组合能让最坏情况保持在这一电源轨的范围内：此行显示超出最少的组合。</translation>
    </message>
    <message>
        <source>No pair meets this rail&apos;s limits on current and resistance.</source>
        <translation>没有组合满足这一电源轨对电流和阻值的限制。</translation>
    </message>
    <message>
        <source>%1 = %2</source>
        <translation>%1 = %2</translation>
    </message>
    <message>
        <source>Rail</source>
        <translation>电源轨</translation>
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
        <source>R1</source>
        <translation>R1</translation>
    </message>
    <message>
        <source>R2</source>
        <translation>R2</translation>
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
        <source>Margin</source>
        <translation>余量</translation>
    </message>
    <message>
        <source>Relative margin</source>
        <translation>相对余量</translation>
    </message>
    <message>
        <source>Idiv</source>
        <translation>Idiv</translation>
    </message>
    <message>
        <source>Pairs kept</source>
        <translation>候选组合</translation>
    </message>
    <message>
        <source>The output the rail aims for</source>
        <translation>这一电源轨的目标输出电压</translation>
    </message>
    <message>
        <source>Where the output must stay over every tolerance and spread</source>
        <translation>计入所有精度和偏差后输出必须保持的范围</translation>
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
        <source>Lowest output over the tolerances and spreads</source>
        <translation>考虑精度和偏差后的最低输出电压</translation>
    </message>
    <message>
        <source>Highest output over the tolerances and spreads</source>
        <translation>考虑精度和偏差后的最高输出电压</translation>
    </message>
    <message>
        <source>Distance of the worst case from the nearer window edge</source>
        <translation>最坏情况与较近范围边界的距离</translation>
    </message>
    <message>
        <source>The margin over half the window&apos;s width: 100 % is a worst case at the window&apos;s centre, 0 % one that touches an edge</source>
        <translation>余量与范围半宽之比：100 % 表示最坏情况位于范围中心，0 % 表示刚好碰到边界</translation>
    </message>
    <message>
        <source>Nominal current through the divider</source>
        <translation>流过分压电阻的标称电流</translation>
    </message>
    <message>
        <source>The rail&apos;s fitting pairs the board chose among</source>
        <translation>整板选择时这一电源轨可选的合格组合数</translation>
    </message>
</context>
<context>
    <name>rezmora::board::BoardWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open Board…</source>
        <translation>打开电路板文件(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>重新载入(&amp;L)</translation>
    </message>
    <message>
        <source>Read the board file again, after editing it</source>
        <translation>编辑电路板文件后重新读取</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>Open in &amp;Designer</source>
        <translation>在组合设计中打开(&amp;D)</translation>
    </message>
    <message>
        <source>Open in Designer</source>
        <translation>在组合设计中打开</translation>
    </message>
    <message>
        <source>The selected rail&apos;s pairs in the designer, on its own inputs</source>
        <translation>用所选电源轨自己的输入，在组合设计窗口中列出它的组合</translation>
    </message>
    <message>
        <source>&amp;Copy rows</source>
        <translation>复制行(&amp;C)</translation>
    </message>
    <message>
        <source>Rails</source>
        <translation>电源轨</translation>
    </message>
    <message>
        <source>Bill of materials</source>
        <translation>物料清单</translation>
    </message>
    <message>
        <source>The board file cannot be opened: there is not enough memory.</source>
        <translation>无法打开电路板文件：内存不足。</translation>
    </message>
    <message>
        <source>The board file cannot be opened.

%1</source>
        <translation>无法打开电路板文件。

%1</translation>
    </message>
    <message>
        <source>Designing %1: %2 rails…</source>
        <translation>正在设计 %1：共 %2 路电源轨…</translation>
    </message>
    <message>
        <source>There is not enough memory for this board.</source>
        <translation>内存不足，无法设计这块电路板。</translation>
    </message>
    <message>
        <source>An unknown error stopped the design.</source>
        <translation>设计因未知错误而中止。</translation>
    </message>
    <message>
        <source>The board %1 cannot be designed.

%2</source>
        <translation>无法设计电路板 %1。

%2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>整板设计</translation>
    </message>
    <message>
        <source>%1 — Board</source>
        <translation>%1 — 整板设计</translation>
    </message>
    <message>
        <source>No board open</source>
        <translation>尚未打开电路板文件</translation>
    </message>
    <message>
        <source>Open a board file (File, Open Board…) to design its rails together: one pair per rail, with the fewest distinct values on the board.</source>
        <translation>打开电路板文件（文件 &gt; 打开电路板文件…），一起设计它的所有电源轨：每路一组电阻，使整板所用阻值种数最少。</translation>
    </message>
    <message>
        <source>Rails: %1</source>
        <translation>电源轨：%1</translation>
    </message>
    <message>
        <source>Distinct values: %1 (%2 new to the board)</source>
        <translation>阻值种数：%1（板上新增 %2）</translation>
    </message>
    <message>
        <source>Resistors: %1</source>
        <translation>电阻数：%1</translation>
    </message>
    <message>
        <source>Smallest relative margin: %1 %</source>
        <translation>最小相对余量：%1 %</translation>
    </message>
    <message>
        <source>proven optimum</source>
        <translation>已证明最优</translation>
    </message>
    <message>
        <source>best found, not proven</source>
        <translation>已找到的最好结果，未证明最优</translation>
    </message>
    <message>
        <source>a better board may use pairs left out of %1</source>
        <translation>更好的方案可能用到 %1 舍去的组合</translation>
    </message>
    <message>
        <source>the time limit ended the listing of %1</source>
        <translation>时间上限中止了 %1 的列举</translation>
    </message>
    <message>
        <source>the time limit of %1 s ended the search</source>
        <translation>时间上限 %1 秒中止了搜索</translation>
    </message>
    <message>
        <source>the search filled its memory bound of %1 MiB</source>
        <translation>搜索用满了 %1 MiB 的内存上限</translation>
    </message>
    <message>
        <source>%1: the time limit ended its listing before a pair was found.</source>
        <translation>%1：时间上限在找到组合之前中止了它的列举。</translation>
    </message>
    <message>
        <source>designed in %1 s</source>
        <translation>用时 %1 秒</translation>
    </message>
    <message>
        <source>%1: no pair meets its limits on current and resistance.</source>
        <translation>%1：没有组合满足它对电流和阻值的限制。</translation>
    </message>
    <message>
        <source>%1: no pair keeps the worst case inside its window; the closest miss, %2 / %3, leaves it by %4 mV.</source>
        <translation>%1：没有组合能让最坏情况保持在范围内；最接近的组合 %2 / %3 超出 %4 mV。</translation>
    </message>
    <message>
        <source>Rail %1 cannot be opened in the designer.

%2</source>
        <translation>无法在组合设计中打开电源轨 %1。

%2</translation>
    </message>
    <message>
        <source>Rows copied.</source>
        <translation>已复制所选行。</translation>
    </message>
    <message>
        <source>Every row copied.</source>
        <translation>已复制全部行。</translation>
    </message>
    <message>
        <source>Open Board</source>
        <translation>打开电路板文件</translation>
    </message>
    <message>
        <source>Rezmora board (*.toml);;All files (*)</source>
        <translation>Rezmora 电路板文件 (*.toml);;所有文件 (*)</translation>
    </message>
    <message>
        <source>No recent boards</source>
        <translation>没有最近打开的电路板文件</translation>
    </message>
    <message>
        <source>Clear the list</source>
        <translation>清除列表</translation>
    </message>
</context>
</TS>
