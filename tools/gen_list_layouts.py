#!/usr/bin/python3
"""Writes the delivered list and summary layouts into resources/listlayouts/: one layout file per code
(the engine's stored form: the signature line, then the layout XML) and the index listlayouts.txt
(code|file|name|memo per line) from which the build fills tReportInfo of SalesDB.db. The layouts of the
reports window's summaries (R*, T*) are described with their tabs in resources/summarytabs/summarytabs.json,
which the program reads as well; the list windows' layouts are below.

    python3 tools/gen_list_layouts.py            # rewrites resources/listlayouts/

Every list has the same frame: the firm's name (company data of the data module), the list's title and
an information line (period, maker, print date) on the first page; the column captions repeated at the
top of every page; one row per record; a totals row after the last record; the page number at the
bottom of every page. The charts draw the summary's turnover over its key above the same table.

Geometry is in layout pixels of 1/96 inch. A4 portrait leaves 718 px between the 10 mm margins,
landscape 1047 px.
"""
import json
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
    # a person's name (an operator, a maker): kept on one line, smaller where the column is too narrow, so
    # that a row grown by a long neighbour never breaks it
    "name": ("[{f}]", "center"),
    "int": ("[{f}]", "right"),
    "qty": ("[FORMATFLOAT('#,##0.##', {f})]", "right"),
    "money": ("[FORMATFLOAT('#,##0.00', {f})]", "right"),
    "price": ("[FORMATFLOAT('#,##0.00##', {f})]", "right"),
    "pct": ("[FORMATFLOAT('0.##%', {f})]", "right"),
    "date": ("[FORMATDATETIME('yyyy-mm-dd', {f})]", "center"),
    "datetime": ("[FORMATDATETIME('yyyy-mm-dd hh:nn', {f})]", "center"),
    "seconds": ("[FORMATDATETIME('yyyy-mm-dd hh:nn:ss', {f})]", "center"),
}
# Totals row: the sum's format per kind.
SUM_FORMAT = {"int": None, "qty": "#,##0.##", "money": "#,##0.00"}
# Kinds printed on one line: a number or a date is never wrapped; its column is sized for it (below).
ONE_LINE = {"line", "name", "int", "qty", "money", "price", "pct", "date", "datetime", "seconds"}

# The widest values a column must hold whole, per kind: 8-digit amounts with separators in the rows (a
# price with its four stored decimals), 10-digit sums in the totals of a summary, 8-digit ones in a list.
ROW_SAMPLES = {
    "line": ["9999"], "name": ["系统管理员"], "int": ["99999"], "qty": ["12,345,678.25"], "money": ["-12,345,678.90"],
    "price": ["12,345,678.90", "1,234,567.0068"], "pct": ["12.75%"], "date": ["2026-12-31"],
    "datetime": ["2026-12-31 23:59"], "seconds": ["2026-12-31 23:59:59"],
}
SUM_SAMPLES = {"int": "999999", "qty": "1,234,567,890.25", "money": "1,234,567,890.12"}
LIST_SUM_SAMPLES = {"int": "99999", "qty": "12,345,678.25", "money": "12,345,678.90"}
# Advances of WenQuanYi Micro Hei in ems; CJK characters are one em.
ADVANCE = {",": 0.25, ".": 0.268, "-": 0.322, ":": 0.268, " ": 0.3, "%": 0.826}
TEXT_INSET_PX = 2 * 0.4 / 25.4 * 96  # the painter keeps 0.4 mm clear on each side
SLACK_PX = 2


def text_width(text, size):
    """Width in layout pixels of `text` in the layouts' font at `size` points."""
    em = size * 96 / 72
    return sum(em * (1.0 if ord(ch) > 0x2e80 else ADVANCE.get(ch, 0.551)) for ch in text)


def check_fits(code, caption, width, samples, size):
    for text in samples:
        need = text_width(text, size) + TEXT_INSET_PX + SLACK_PX
        if need > width:
            raise SystemExit("%s: %s (%g px) does not hold %s at %g pt (%.1f px)" % (
                code, caption, width, text, size, need))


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
                 info=None, chart=None, small=False, body=None, sum_size=None, margin=10, summary=False):
        self.code, self.name, self.memo, self.dataset, self.title = code, name, memo, dataset, title
        self.cols, self.landscape, self.period, self.maker = cols, landscape, period, maker
        self.info = info          # extra text at the left of the information line
        self.chart = chart        # (kind, category field, value field)
        self.small = small        # smaller body font for many columns
        # Body font size, when neither 9 nor the small 8.5. Sizes of whole pixels at 96 dpi (9, 7.5, 6.75, 6)
        # measure on the layout's device as they print, so a wrapped text grows its row to the lines it prints.
        self.body = body
        self.sum_size = sum_size  # font size of the totals row, when smaller than the body's
        self.margin = margin      # page margins, mm
        self.summary = summary    # a summary of the reports window: its totals may reach ten digits


def ref(ds, field):
    return '%s."%s"' % (ds, field)


def obj_memo(name, x, y, w, h, text, size=9, bold=False, halign="left", sides=0, fill=None, stretch=False,
             one_line=False):
    attrs = 'type="Memo" name=%s x="%g" y="%g" width="%g" height="%g" hAlign="%s" vAlign="center"' % (
        quoteattr(name), x, y, w, h, halign)
    if stretch:
        attrs += ' stretch="1"'
    if one_line:
        attrs += ' wordWrap="0"'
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


def page_width(l):
    """Layout pixels between the margins of A4, portrait or landscape."""
    mm = (297 if l.landscape else 210) - 2 * l.margin
    return int(mm / 25.4 * 96)


def layout_xml(l):
    width = WIDTH[l.landscape] if l.margin == 10 else page_width(l)
    fixed = sum(c.width for c in l.cols)
    rest = [c for c in l.cols if c.width == 0]
    if len(rest) > 1 or (fixed != width if not rest else fixed > width - 40):
        raise SystemExit("%s: columns do not fill the width (%d of %d)" % (l.code, fixed, width))
    widths = [c.width or width - fixed for c in l.cols]
    body = l.body or (8.5 if l.small else 9)
    sum_size = l.sum_size or body

    # Title: firm, list title, information line.
    t = obj_memo("CompanyName", 0, 0, width, 30, '[DM1.Rmd_CpInfo."CPName"]', 16, True, "center")
    t += obj_memo("ListTitle", 0, 32, width, 26, l.title, 14, True, "center")
    # The list's subject (a customer of 20 characters) has a line of its own above the period, so that
    # neither is cut.
    y = 62
    if l.info:
        t += obj_memo("InfoSubject", 0, y, width, 18, l.info, 9)
        y += 18
    left = []
    if l.period:
        left.append('统计期间：["开始时间"] 至 ["截止时间"]')
    right = []
    if l.maker:
        right.append('制单人：["制单人"]')
    right.append("打印日期：[FORMATDATETIME('yyyy-mm-dd', DATE)]")
    half = width // 2
    t += obj_memo("InfoLeft", 0, y, half, 18, "    ".join(left), 9)
    t += obj_memo("InfoRight", half, y, width - half, 18, "    ".join(right), 9, halign="right")
    title_h = y + 22
    if l.chart:
        kind, cat, val = l.chart
        t += obj_chart("Chart", 0, title_h + 2, width, 400, kind, l.dataset, cat, val, "销售额")
        title_h += 410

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
                         stretch=c.kind in ("text", "center"), one_line=c.kind in ONE_LINE)
        check_fits(l.code, c.caption, w, ROW_SAMPLES.get(c.kind, []), body)
        check_fits(l.code, c.caption, w, [c.caption], body + 0.5)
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
            check_fits(l.code, c.caption, w, [(SUM_SAMPLES if l.summary else LIST_SUM_SAMPLES)[c.kind]], sum_size)
        else:
            s, salign = "", "left"
        total += obj_memo("S" + c.key, x, 0, w, 24, s, sum_size, True, salign, sides=2,
                          one_line=c.total == "sum")
        x += widths[i]

    footer = obj_memo("PageNo", 0, 4, width, 18, "第[PAGE#]页 共[TOTALPAGES]页", 9, halign="center")
    paper = 'paper="A4" width="210" height="297" landscape="%d"' % (1 if l.landscape else 0)
    return (SIGNATURE
            + '<?xml version="1.0" encoding="UTF-8"?>\n'
            + "<!-- %s (%s): %s -->\n" % (l.name, l.code, l.memo)
            + '<report version="2" title=%s>\n' % quoteattr(l.name)
            + ' <page name="Page1" %s marginLeft="%g" marginTop="10" marginRight="%g" marginBottom="10">\n' % (
                paper, l.margin, l.margin)
            + band("ReportTitle", "Title", title_h, t)
            + band("ColumnHeader", "Header", 24, head)
            + band("MasterData", "Data", 20, data, l.dataset)
            + band("ReportSummary", "Summary", 24, total)
            + band("PageFooter", "Footer", 22, footer)
            + " </page>\n</report>\n")


# The layouts of the list windows. The send log's receivers column holds two mobile numbers and their
# commas on a line, so that the list of a send to many numbers breaks between numbers as its row grows. Those of the reports window's summaries come from the summary-tab
# table (see summary_lists()).
LISTS = [
    List("P001", "产品资料列表", "产品资料管理的产品清单，A4 横向", "FProduct.Product", "产品资料列表", [
        line_col(), Col("Code", "产品编号", "code", "text", 80), Col("Name", "产品名称", "name", "text", 180, "count"),
        Col("Spec", "规格", "spec", "text", 120), Col("Color", "颜色", "color", "center", 60),
        Col("Type", "类别", "parent", "center", 70), Col("Unit", "单位", "unit", "center", 40),
        Col("Price", "预售价", "tysj", "price", 88), Col("Cost", "成本价", "cbj", "price", 88),
        Col("BarCode", "条形码", "BarCode", "text", 110), Col("Memo", "备注", "bz", "text")], landscape=True),
    List("C001", "客户资料列表", "客户资料管理的客户清单，A4 横向", "FClient.Client", "客户资料列表", [
        line_col(), Col("Code", "客户编号", "code", "text", 70), Col("Name", "客户名称", "name", "text", 150, "count"),
        Col("Contact", "联系人", "contactman", "text", 70), Col("Tel", "电话号码", "tel", "text", 100),
        Col("Mobile", "手机号码", "mobilphone", "text", 100), Col("Fax", "传真号码", "fax", "text", 90),
        Col("Payment", "付款方式", "simple", "center", 70), Col("Post", "托运公司", "postcode", "text", 90),
        Col("Address", "客户地址", "address", "text")], landscape=True, maker=True),
    List("B001", "客户报价表", "客户报价清单，A4 纵向", "FClient.Quotation", "客户报价表", [
        line_col(), Col("Client", "客户名称", "fCName", "text", 96), Col("Code", "产品编号", "fPCode", "text", 64),
        Col("Name", "产品名称", "fPName", "text", 130, "count"), Col("Spec", "规格", "fSpec", "text", 80),
        Col("Color", "颜色", "fColor", "center", 44), Col("Unit", "单位", "fUnit", "center", 36),
        Col("Price", "单价", "fPrice", "price", 88), Col("Date", "报价日期", "fQDate", "date", 74),
        Col("Memo", "备注", "fMemo", "text")], maker=True),
    List("D001", "短信常用短语列表", "短信常用短语库的短语清单，A4 纵向", "FrmBaseSMS.BaseSMS", "短信常用短语列表", [
        line_col(), Col("Type", "类型", "fType", "text", 80), Col("Text", "短信内容", "fName", "text", 0, "count"),
        Col("User", "创建者", "fUserName", "name", 70), Col("Date", "创建日期", "fDate", "date", 80)]),
    List("E001", "短信发送记录", "短信发送记录清单，A4 纵向", "FrmSMSSendEvent.SMSLog", "短信发送记录", [
        line_col(), Col("User", "操作员", "fUser", "name", 80), Col("Mobile", "接收号码", "fMobNO", "text", 160, "count"),
        Col("Time", "发送时间", "fSTime", "datetime", 116), Col("Text", "信息内容", "fMSB", "text")]),
    List("S001", "系统日志记录", "系统日志记录清单，A4 纵向", "FrmSysEvent.SysLog", "系统日志记录", [
        line_col(), Col("Time", "操作时间", "A_ActDateTime", "seconds", 126),
        Col("User", "操作员名称", "A_Name", "name", 80, "count"), Col("Host", "电脑名称", "A_HostName", "text", 96),
        Col("IP", "IP地址", "A_HostIP", "text", 96), Col("Act", "动作", "A_Act", "center", 50),
        Col("Log", "操作说明", "A_ActLog", "text")]),
]


TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "summarytabs",
                     "summarytabs.json")
REPORT_WINDOW = "FSaleXSD_Report."


def summary_lists(path=TABLE):
    """The layouts the summary-tab table names (layout and chart of each entry), in code order. Each prints
    the entry's report data set; its title is its name. A printed field must be one of the entry's grid
    columns (any case), so a layout cannot cite what the summary does not return."""
    with open(path, encoding="utf-8") as f:
        tabs = json.load(f)["tabs"]
    out = []
    for tab in tabs:
        shown = tab.get("columns")
        shown = {c[0].lower() for c in shown} if isinstance(shown, list) else None
        for part in ("layout", "chart"):
            d = tab.get(part)
            if not d:
                continue
            cols = [Col(*c) for c in d["columns"]]
            for c in cols:
                if shown is not None and c.field is not None and c.field.lower() not in shown:
                    raise SystemExit("%s: field %s is not a column of %s" % (d["code"], c.field, tab["name"]))
            out.append(List(d["code"], d["name"], d["memo"], REPORT_WINDOW + tab["reportData"], d["name"], cols,
                            landscape=d.get("landscape", False), period=d.get("period", False),
                            maker=d.get("maker", False), info=d.get("info"),
                            chart=tuple(d["chart"]) if "chart" in d else None, small=d.get("small", False),
                            body=d.get("body"), sum_size=d.get("sumSize"), margin=d.get("margin", 10),
                            summary=True))
    return sorted(out, key=lambda l: l.code)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "listlayouts")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    os.makedirs(root, exist_ok=True)
    index = ["# The delivered list and summary layouts that the build writes into tReportInfo of SalesDB.db,",
             "# one per line: code|file|name|memo. Written by tools/gen_list_layouts.py."]
    for l in LISTS + summary_lists():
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
