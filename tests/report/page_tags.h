#pragma once

#include <string_view>

namespace kestrane::test {

// Every tag the report page writes itself (report/html.cpp): a "<" that opens anything else came
// from a value. Shared by the page tests and the collector fuzz target.
inline constexpr std::string_view kPageTags[] = {
    "<!doctype html>",
    "<html>",
    "</html>",
    "<head>",
    "</head>",
    "<meta charset=\"utf-8\">",
    "<title>",
    "</title>",
    "<style>",
    "</style>",
    "<body>",
    "</body>",
    "<div class=\"s\">",
    "<div class=\"hd\">",
    "<div class=\"co\">",
    "<div class=\"sm\">",
    "<div class=\"r\">",
    "<div class=\"t\">",
    "<div class=\"sum\">",
    "<div class=\"box\">",
    "<div class=\"sg\">",
    "<div class=\"ft\">",
    "<div>",
    "</div>",
    "<br>",
    "<b>",
    "</b>",
    "<h2>",
    "</h2>",
    "<table class=\"kv\">",
    "<table class=\"sw\">",
    "<table>",
    "</table>",
    "<tr>",
    "</tr>",
    "<th>",
    "</th>",
    "<td class=\"ok\">",
    "<td class=\"bad\">",
    "<td>",
    "</td>",
    "<span class=\"ok\">",
    "<span class=\"bad\">",
    "</span>",
    "<ul class=\"warn\">",
    "<ul class=\"good\">",
    "</ul>",
    "<li>",
    "</li>",
    "<p class=\"np\" style=\"text-align:center\">",
    "<button onclick=\"print()\" style=\"padding:9px 28px;font-size:14px\">",
    "</button>",
    "</p>"};

}  // namespace kestrane::test
