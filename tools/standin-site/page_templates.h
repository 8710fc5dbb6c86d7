// The site's pages as UTF-8 templates with "{{name}}" slots. Lines end with LF here; they go
// out with CR LF. The client finds its values by fixed marker strings, so the markup around
// every slot is exactly the site's own.
#pragma once

#include <string_view>

namespace quorvin::standin::templates {

inline constexpr std::string_view kHead = R"html(<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=GBK">
<title>{{title}}</title>
<link href="/jgjww/css/style.css" rel="stylesheet" type="text/css">
)html";

inline constexpr std::string_view kPortal = R"html(</head>
<body>
<table width="600" border="0" align="center"><tr><td align="center" class=font14><b>机动车违法查询</b></td></tr></table>
<form name="wzcx" method="post" action="http://{{queryHost}}/jgjww/wzcx/wzcx_preview.jsp">
<table width="600" border="1" cellspacing="0" align="center">
<tr><td width="30%" height="25">省份代码</td><td><input type="text" name="sf" size="4"></td></tr>
<tr><td width="30%" height="25">号牌号码</td><td><input type="text" name="carno" size="12"></td></tr>
<tr><td width="30%" height="25">发动机号</td><td><input type="text" name="fdjh" size="12"></td></tr>
<tr><td colspan="2" align="center"><input type="submit" value="查询"></td></tr>
</table>
</form>
</body>
</html>
)html";

// The plate appears first in the vehicle row: the hidden values' script comes after the table,
// and "hphm" holds the plate without its province character.
inline constexpr std::string_view kVehicle = R"html(<script language="javascript">
function showTip() {
	window.status = "号牌号码、号牌种类、检验有效期止以行驶证为准";
}
</script>
</head>
<body>
<table width="600" border="0" align="center"><tr><td align="center" class=font14><b>机动车信息</b></td></tr></table>
<table width="100%" border="0"><tr><td>
<table width="100%" border="1" cellspacing="0">
<tr><td>号牌号码</td><td>号牌种类</td><td>颜色</td><td>检验有效期止</td><td>状态</td></tr>
<TR>
	<td width="20%" height="25" align=center class=font121><a href="#">{{plateText}}</a></td>
<script language="javascript">showTip();</script>
	<td width="20%" height="25" align=center class=font121>{{plateTypeName}}</td>
	<td width="20%" height="25" align=center class=font121>{{colour}}</td>
	<td width="20%" height="25" align=center class=font121>{{validUntil}}</td>
	<td width="20%" height="25" align=center class=font121><!-- 若不为正常则显示红色字体 -->{{statusCell}}</td>
</TR>
</table></td></tr></table>
<form name="form1" method="post" action="wzcx_result.jsp">
<input type="hidden" name="sf" value="{{provinceCode}}">
<input type="hidden" name="hpzl" value="">
<input type="hidden" name="hphm" value="">
<input type="hidden" name="fdjh" value="">
<input type="hidden" name="yxqz" value="">
<p align="center"><input type="submit" value="查看违法记录"></p>
</form>
<script language="javascript">
document.form1.hpzl.value="{{hpzl}}";
document.form1.hphm.value="{{hphm}}";
document.form1.fdjh.value="{{fdjh}}";
document.form1.yxqz.value="{{yxqz}}";
</script>
</body>
</html>
)html";

inline constexpr std::string_view kUnprocessedStatus =
    R"html(<font color=red>{{status}}</font>)html";

inline constexpr std::string_view kViolationList = R"html(<script language="javascript">
function MM_openBrWindow(theURL,winName,features) {
	window.open(theURL,winName,features);
}
</script>
</head>
<body>
<table width="100%" border="0">
<tr><td align="center" class=font14><b>积 分 违 法 信 息</b></td></tr>
<tr><td>
<table width="100%" border="1" cellspacing="0" bordercolor="#CCCCCC">
<tr bgcolor="#E4F1FA"><td align="center">序号</td><td align="center">违法时间</td><td align="center">违法地点</td><td align="center">违法行为</td><td align="center">处理情况</td></tr>
{{rows}}</table></td></tr>
<tr><td align="center">共{{count}}条记录</td></tr>
</table>
</body>
</html>
)html";

inline constexpr std::string_view kViolationRow =
    R"html(<tr style="BACKGROUND-COLOR: #FFFFFF" onmouseout="this.style.backgroundColor='#FFFFFF'" onmouseover="this.style.backgroundColor='#F5FDFF'">
<td  align="center">{{number}}</td>
<td  align="center">{{time}}</td>
<td align="center"  >{{place}}</td>
<td title="{{act}}"><a href="#" onclick="MM_openBrWindow('{{detailPath}}','detail','width=600,height=400')" style="text-decoration: underline;color:#800080;" >{{act}}</a></td>
<td>{{state}}</td>
</tr>
)html";

inline constexpr std::string_view kDetail = R"html(</head>
<body>
<table width="100%" border="0"><tr><td align="center" class=font14><b>违 法 行 为 详 细 信 息</b></td></tr></table>
<table width="700" border="1" cellspacing="0" align="center">
{{rows}}</table>
<p align="center"><input type="button" value="关闭" onclick="window.close()"></p>
</body>
</html>
)html";

// One labelled cell of the detail table; {{valueCell}} is one of the value cell's openings.
inline constexpr std::string_view kDetailRow = R"html(<tr>
<td width="200" height="30" align="center">{{label}}：</td>
{{valueCell}}{{value}}</span></td>
</tr>
)html";

// The value cell's opening: the site writes one, no or two blanks where {{gap}} stands.
inline constexpr std::string_view kValueCell =
    R"html(<td width="500" height="30" onMouseOver="this.style.backgroundColor='ff9900'"{{gap}}style="BACKGROUND-COLOR:'#F5FDFF'" onMouseOut="this.style.backgroundColor='#F5FDFF'"><span class="font121">&nbsp;)html";

// A page without any of the markers the client looks for, carrying one message.
inline constexpr std::string_view kMessage = R"html(</head>
<body>
<table width="600" border="0" align="center">
<tr><td height="60" align="center" class=font121>{{message}}</td></tr>
<tr><td align="center"><a href="/portals/0/weifachaxun/wfchaxun.htm">返回</a></td></tr>
</table>
</body>
</html>
)html";

}  // namespace quorvin::standin::templates
