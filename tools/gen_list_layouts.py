#!/usr/bin/python3
"""Writes the delivered list and summary layouts into resources/listlayouts/: one layout file per code
(the engine's stored form: the signature line, then the layout XML) and the index listlayouts.txt
(code|file|name|memo per line) from which the build fills tReportInfo of SalesDB.db.

    python3 tools/gen_list_layouts.py            # rewrites resources/listlayouts/

Every list has the same frame: the firm's name (company data of the data module), the list's title and
an information line (period, maker, print date) on the first page; the column captions repeated at the
top of every page; one row per record; a totals row after the last record; the page number at the
bottom of every page. The charts draw the summary's turnover over its key above the same table.

Geometry is in layout pixels of 1/96 inch. A4 portrait leaves 718 px between the 10 mm margins,
landscape 1047 px.
"""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

FONT = "WenQuanYi Micro Hei"
WIDTH = {False: 718, True: 1047}
HEADER_FILL = "#eeeeee"
SIGNATURE = "SALE-REPORT-LAYOUT\n"

# How a column prints a field. {f} is the field reference: Form.DataSet."field".
KINDS = {
    "line": ("[LINE#]", "center"),
    "text": ("[{f}]", "left"),
    "center": ("[{f}]", "center"),
    "int": ("[{f}]", "right"),
    "qty": ("[FORMATFLOAT('#,##0.##', {f})]", "right"),
    "money": ("[FORMATFLOAT('#,##0.00', {f})]", "right"),
    "month": ("[FORMATFLOAT('0.00', {f})]", "right"),
    "pct": ("[FORMATFLOAT('0.##%', {f})]", "right"),
    "date": ("[FORMATDATETIME('yyyy-mm-dd', {f})]", "center"),
    "datetime": ("[FORMATDATETIME('yyyy-mm-dd hh:nn', {f})]", "center"),
    "seconds": ("[FORMATDATETIME('yyyy-mm-dd hh:nn:ss', {f})]", "center"),
}
# Totals row: the sum's format per kind.
SUM_FORMAT = {"int": None, "qty": "#,##0.##", "money": "#,##0.00", "month": "0.00"}


class Col:
    """One column: object-name key, caption, field (None for the row number), kind, width (0: the rest),
    total ("sum", "count" or None)."""

    def __init__(self, key, caption, field, kind="text", width=0, total=None):
        self.key, self.caption, self.field, self.kind = key, caption, field, kind
        self.width, self.total = width, total


def line_col():
    return Col("No", "序号", None, "line", 44)


class List:
    def __init__(self, code, name, memo, dataset, title, cols, landscape=False, period=False, maker=False,
                 info=None, chart=None, small=False):
        self.code, self.name, self.memo, self.dataset, self.title = code, name, memo, dataset, title
        self.cols, self.landscape, self.period, self.maker = cols, landscape, period, maker
        self.info = info          # extra text at the left of the information line
        self.chart = chart        # (kind, category field, value field)
        self.small = small        # smaller body font for many columns


def ref(ds, field):
    return '%s."%s"' % (ds, field)


def obj_memo(name, x, y, w, h, text, size=9, bold=False, halign="left", sides=0, fill=None, stretch=False):
    attrs = 'type="Memo" name=%s x="%g" y="%g" width="%g" height="%g" hAlign="%s" vAlign="center"' % (
        quoteattr(name), x, y, w, h, halign)
    if stretch:
        attrs += ' stretch="1"'
    if fill:
        attrs += ' fill="%s"' % fill
    inner = ""
    if sides:
        inner += '<frame sides="%d" width="1"/>' % sides
    inner += '<font family="%s" size="%g"%s/>' % (FONT, size, ' bold="1"' if bold else "")
    inner += "<text>%s</text>" % escape(text)
    return "   <object %s>\n    %s</object>\n" % (attrs, inner)


def obj_chart(name, x, y, w, h, kind, ds, cat, val, title):
    return ('   <object type="Chart" name=%s x="%g" y="%g" width="%g" height="%g" kind="%s" dataSet=%s '
            'categoryField=%s valueField=%s title=%s>\n    <frame sides="15" width="1"/>'
            '<font family="%s" size="8"/></object>\n') % (
        quoteattr(name), x, y, w, h, kind, quoteattr(ds), quoteattr(cat), quoteattr(val), quoteattr(title), FONT)


def band(btype, name, height, body, dataset=None):
    ds = ' dataSet=%s' % quoteattr(dataset) if dataset else ""
    return '  <band type="%s" name="%s" height="%g"%s>\n%s  </band>\n' % (btype, name, height, ds, body)


def layout_xml(l):
    width = WIDTH[l.landscape]
    fixed = sum(c.width for c in l.cols)
    rest = [c for c in l.cols if c.width == 0]
    if len(rest) > 1 or (fixed != width if not rest else fixed > width - 40):
        raise SystemExit("%s: columns do not fill the width (%d of %d)" % (l.code, fixed, width))
    widths = [c.width or width - fixed for c in l.cols]
    body = 8.5 if l.small else 9

    # Title: firm, list title, information line.
    t = obj_memo("CompanyName", 0, 0, width, 30, '[DM1.Rmd_CpInfo."CPName"]', 16, True, "center")
    t += obj_memo("ListTitle", 0, 32, width, 26, l.title, 14, True, "center")
    left = []
    if l.info:
        left.append(l.info)
    if l.period:
        left.append('统计期间：["开始时间"] 至 ["截止时间"]')
    right = []
    if l.maker:
        right.append('制单人：["制单人"]')
    right.append("打印日期：[FORMATDATETIME('yyyy-mm-dd', DATE)]")
    half = width // 2
    t += obj_memo("InfoLeft", 0, 62, half, 18, "    ".join(left), 9)
    t += obj_memo("InfoRight", half, 62, width - half, 18, "    ".join(right), 9, halign="right")
    title_h = 84
    if l.chart:
        kind, cat, val = l.chart
        t += obj_chart("Chart", 0, 86, width, 400, kind, l.dataset, cat, val, "销售额")
        title_h = 494

    head = data = total = ""
    # The totals caption runs over the first column and the columns after it that have no total.
    span = 1
    while span < len(l.cols) and not l.cols[span].total:
        span += 1
    x = 0
    for i, (c, w) in enumerate(zip(l.cols, widths)):
        pattern, align = KINDS[c.kind]
        head += obj_memo("H" + c.key, x, 0, w, 24, c.caption, body + 0.5, True, "center", sides=10, fill=HEADER_FILL)
        text = pattern.format(f=ref(l.dataset, c.field)) if c.field else pattern
        data += obj_memo("D" + c.key, x, 0, w, 20, text, body, halign=align,
                         stretch=c.kind in ("text", "center"))
        if i == 0:
            s, salign, w = "合计：", "center", sum(widths[:span])
        elif 0 < i < span:
            x += w
            continue
        elif c.total == "count":
            s, salign = "共[COUNT(Data)]条", align if align != "right" else "left"
        elif c.total == "sum":
            fmt = SUM_FORMAT[c.kind]
            inner = "SUM(%s, Data)" % ref(l.dataset, c.field)
            s = "[FORMATFLOAT('%s', %s)]" % (fmt, inner) if fmt else "[%s]" % inner
            salign = "right"
        else:
            s, salign = "", "left"
        total += obj_memo("S" + c.key, x, 0, w, 24, s, body, True, salign, sides=2)
        x += widths[i]

    footer = obj_memo("PageNo", 0, 4, width, 18, "第[PAGE#]页 共[TOTALPAGES]页", 9, halign="center")
    paper = 'paper="A4" width="210" height="297" landscape="%d"' % (1 if l.landscape else 0)
    return (SIGNATURE
            + '<?xml version="1.0" encoding="UTF-8"?>\n'
            + "<!-- %s (%s): %s -->\n" % (l.name, l.code, l.memo)
            + '<report version="2" title=%s>\n' % quoteattr(l.name)
            + ' <page name="Page1" %s marginLeft="10" marginTop="10" marginRight="10" marginBottom="10">\n' % paper
            + band("ReportTitle", "Title", title_h, t)
            + band("ColumnHeader", "Header", 24, head)
            + band("MasterData", "Data", 20, data, l.dataset)
            + band("ReportSummary", "Summary", 24, total)
            + band("PageFooter", "Footer", 22, footer)
            + " </page>\n</report>\n")


R = "FSaleXSD_Report."
MONTHS = ["一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"]


def year_cols(key_caption):
    cols = [Col("Name", key_caption, key_caption, "text", 0, None),
            Col("Year", "年份", "年份", "center", 44),
            Col("Notes", "总单数", "总单数", "int", 50, "sum"),
            Col("Total", "总金额", "总金额", "money", 90, "sum")]
    cols += [Col("M%d" % (i + 1), m, m, "month", 62, "sum") for i, m in enumerate(MONTHS)]
    return cols


def profit_cols(key, caption, kind):
    return [line_col(), Col("Key", caption, key, kind, 0, None),
            Col("Qty", "数量", "数量", "qty", 120, "sum"), Col("Sales", "销售额", "销售额", "money", 140, "sum"),
            Col("Cost", "成本额", "成本额", "money", 140, "sum"), Col("Profit", "毛利润", "毛利润", "money", 140, "sum")]


def chart_cols(key, caption, kind, money):
    return [line_col(), Col("Key", caption, key, kind, 0, None),
            Col("Sales", "销售额", money[0], "money", 200, "sum"), Col("Cost", "成本额", money[1], "money", 200, "sum"),
            Col("Profit", "毛利润", money[2], "money", 200, "sum")]


Z = ("zje", "zcb", "zlr")
CN = ("销售额", "成本额", "毛利润")

LISTS = [
    List("P001", "产品资料列表", "产品资料管理的产品清单，A4 横向", "FProduct.Product", "产品资料列表", [
        line_col(), Col("Code", "产品编号", "code", "text", 80), Col("Name", "产品名称", "name", "text", 180, "count"),
        Col("Spec", "规格", "spec", "text", 120), Col("Color", "颜色", "color", "center", 60),
        Col("Type", "类别", "parent", "center", 70), Col("Unit", "单位", "unit", "center", 40),
        Col("Price", "预售价", "tysj", "money", 70), Col("Cost", "成本价", "cbj", "money", 70),
        Col("BarCode", "条形码", "BarCode", "text", 110), Col("Memo", "备注", "bz", "text")], landscape=True),
    List("C001", "客户资料列表", "客户资料管理的客户清单，A4 横向", "FClient.Client", "客户资料列表", [
        line_col(), Col("Code", "客户编号", "code", "text", 70), Col("Name", "客户名称", "name", "text", 150, "count"),
        Col("Contact", "联系人", "contactman", "text", 70), Col("Tel", "电话号码", "tel", "text", 100),
        Col("Mobile", "手机号码", "mobilphone", "text", 100), Col("Fax", "传真号码", "fax", "text", 90),
        Col("Payment", "付款方式", "simple", "center", 70), Col("Post", "托运公司", "postcode", "text", 90),
        Col("Address", "客户地址", "address", "text")], landscape=True, maker=True),
    List("B001", "客户报价表", "客户报价清单，A4 纵向", "FClient.Quotation", "客户报价表", [
        line_col(), Col("Client", "客户名称", "fCName", "text", 100), Col("Code", "产品编号", "fPCode", "text", 70),
        Col("Name", "产品名称", "fPName", "text", 130, "count"), Col("Spec", "规格", "fSpec", "text", 80),
        Col("Color", "颜色", "fColor", "center", 50), Col("Unit", "单位", "fUnit", "center", 36),
        Col("Price", "单价", "fPrice", "money", 66), Col("Date", "报价日期", "fQDate", "date", 74),
        Col("Memo", "备注", "fMemo", "text")], maker=True),
    List("D001", "短信常用短语列表", "短信常用短语库的短语清单，A4 纵向", "FrmBaseSMS.BaseSMS", "短信常用短语列表", [
        line_col(), Col("Type", "类型", "fType", "text", 80), Col("Text", "短信内容", "fName", "text", 0, "count"),
        Col("User", "创建者", "fUserName", "center", 70), Col("Date", "创建日期", "fDate", "date", 80)]),
    List("E001", "短信发送记录", "短信发送记录清单，A4 纵向", "FrmSMSSendEvent.SMSLog", "短信发送记录", [
        line_col(), Col("User", "操作员", "fUser", "center", 70), Col("Mobile", "接收号码", "fMobNO", "text", 130, "count"),
        Col("Time", "发送时间", "fSTime", "datetime", 116), Col("Text", "信息内容", "fMSB", "text")]),
    List("S001", "系统日志记录", "系统日志记录清单，A4 纵向", "FrmSysEvent.SysLog", "系统日志记录", [
        line_col(), Col("Time", "操作时间", "A_ActDateTime", "seconds", 126),
        Col("User", "操作员名称", "A_Name", "center", 80, "count"), Col("Host", "电脑名称", "A_HostName", "text", 96),
        Col("IP", "IP地址", "A_HostIP", "text", 96), Col("Act", "动作", "A_Act", "center", 50),
        Col("Log", "操作说明", "A_ActLog", "text")]),
    List("R001", "客户销售报表", "按客户汇总送货金额、成本与毛利，A4 纵向", R + "fhrbb_kh", "客户销售报表", [
        line_col(), Col("Code", "客户编号", "clientcode", "text", 90), Col("Name", "客户名称", "clientname", "text", 0, "count"),
        Col("Notes", "单数", "zdd", "int", 60, "sum")]
        + [Col(k, c, f, "money", 105, "sum") for k, c, f in zip(("Sales", "Cost", "Profit"), CN, Z)],
        period=True, maker=True),
    List("R002", "产品销售报表", "按产品汇总数量、金额、成本与毛利，A4 横向", R + "fhrbb_cp", "产品销售报表", [
        line_col(), Col("Code", "产品编号", "itemcode", "text", 90), Col("Name", "产品名称", "itemname", "text", 0, "count"),
        Col("Spec", "规格", "spec", "text", 120), Col("Color", "颜色", "color", "center", 70),
        Col("Unit", "单位", "unit", "center", 50), Col("Lines", "条目", "zdd", "int", 60, "sum"),
        Col("Qty", "数量", "zddsl", "qty", 80, "sum")]
        + [Col(k, c, f, "money", 110, "sum") for k, c, f in zip(("Sales", "Cost", "Profit"), CN, Z)],
        landscape=True, period=True, maker=True),
    List("R003", "业务员业绩报表", "按业务员汇总金额、毛利与提成，A4 纵向", R + "fhrbb_ywy", "业务员业绩报表", [
        line_col(), Col("Man", "业务员", "handman", "text", 0, "count"), Col("Lines", "条目", "zdd", "int", 50, "sum")]
        + [Col(k, c, f, "money", 100, "sum") for k, c, f in zip(("Sales", "Cost", "Profit"), CN, Z)]
        + [Col("Scheme", "提成方案", "A_Scheme", "center", 70), Col("Points", "提成点数", "A_Points", "pct", 62),
           Col("Commission", "提成金额", "SaleMoney", "money", 110, "sum")],
        period=True, maker=True),
    List("R004", "客户送货单据列表", "一个客户在统计期间的送货单，A4 纵向", R + "fhrbb_code", "客户送货单据列表", [
        line_col(), Col("Code", "送货单号", "code", "text", 0, "count"), Col("Date", "送货日期", "orderdate", "date", 80),
        Col("Payment", "付款方式", "payment", "center", 70), Col("Maker", "制单人", "username", "center", 70),
        Col("Lines", "条目", "zfh", "int", 44, "sum"), Col("Sales", "单据金额", "zje", "money", 90, "sum"),
        Col("Cost", "成本额", "zcb", "money", 90, "sum"), Col("Profit", "毛利润", "zlr", "money", 90, "sum")],
        period=True, maker=True, info='客户：[%s]' % ref(R + "fhrbb_code", "clientname")),
    List("R005", "送货车号汇总表", "按送货车号汇总金额、成本与毛利，A4 纵向", R + "fhrbb_shch", "送货车号汇总表", [
        line_col(), Col("Car", "送货车号", "CarNumber", "text", 0, "count"), Col("Notes", "条目", "zdd", "int", 80, "sum")]
        + [Col(k, c, f, "money", 134, "sum") for k, c, f in zip(("Sales", "Cost", "Profit"), CN, Z)],
        period=True, maker=True),
    List("R006", "客户年度汇总表", "客户各年逐月送货金额，A4 横向", R + "fhrbb_yearkh", "客户年度汇总表",
         year_cols("客户名称"), landscape=True, period=True, maker=True, small=True),
    List("R007", "业务员年度汇总表", "业务员各年逐月送货金额，A4 横向", R + "YearYWY", "业务员年度汇总表",
         year_cols("业务员"), landscape=True, period=True, maker=True, small=True),
    List("R008", "每日利润汇总表", "逐日数量、金额、成本与毛利，A4 纵向", R + "EverydayLR", "每日利润汇总表",
         profit_cols("日期", "日期", "date"), period=True, maker=True),
    List("R009", "每月利润汇总表", "逐月数量、金额、成本与毛利，A4 纵向", R + "EveryMonthLR", "每月利润汇总表",
         profit_cols("月份", "月份", "center"), period=True, maker=True),
    List("T001", "客户销售报表(图形)", "各客户销售额柱形图与明细，A4 横向", R + "fhrbb_kh", "客户销售报表(图形)",
         chart_cols("clientname", "客户名称", "text", Z), landscape=True, period=True, maker=True,
         chart=("bar", "clientname", "zje")),
    List("T002", "产品销售报表(图形)", "各产品销售额柱形图与明细，A4 横向", R + "fhrbb_cp", "产品销售报表(图形)",
         chart_cols("itemname", "产品名称", "text", Z), landscape=True, period=True, maker=True,
         chart=("bar", "itemname", "zje")),
    List("T003", "业务员业绩报表(图形)", "各业务员销售额柱形图与明细，A4 横向", R + "fhrbb_ywy", "业务员业绩报表(图形)",
         chart_cols("handman", "业务员", "text", Z), landscape=True, period=True, maker=True,
         chart=("bar", "handman", "zje")),
    List("T004", "送货车号汇总表(图形)", "各送货车号销售额柱形图与明细，A4 横向", R + "fhrbb_shch", "送货车号汇总表(图形)",
         chart_cols("CarNumber", "送货车号", "text", Z), landscape=True, period=True, maker=True,
         chart=("bar", "CarNumber", "zje")),
    List("T005", "每日利润汇总表(图形)", "逐日销售额折线图与明细，A4 横向", R + "EverydayLR", "每日利润汇总表(图形)",
         chart_cols("日期", "日期", "date", CN), landscape=True, period=True, maker=True,
         chart=("line", "日期", "销售额")),
    List("T006", "每月利润汇总表(图形)", "逐月销售额柱形图与明细，A4 横向", R + "EveryMonthLR", "每月利润汇总表(图形)",
         chart_cols("月份", "月份", "center", CN), landscape=True, period=True, maker=True,
         chart=("bar", "月份", "销售额")),
]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "listlayouts")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    os.makedirs(root, exist_ok=True)
    index = ["# The delivered list and summary layouts that the build writes into tReportInfo of SalesDB.db,",
             "# one per line: code|file|name|memo. Written by tools/gen_list_layouts.py."]
    for l in LISTS:
        if len(l.name) > 50 or len(l.memo) > 50:
            raise SystemExit("%s: name or memo longer than 50 characters" % l.code)
        fname = "%s.rmf" % l.code
        with open(os.path.join(root, fname), "w", encoding="utf-8", newline="\n") as f:
            f.write(layout_xml(l))
        index.append("|".join((l.code, fname, l.name, l.memo)))
    with open(os.path.join(root, "listlayouts.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(index) + "\n")


if __name__ == "__main__":
    main()
