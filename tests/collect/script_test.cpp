#include "collect/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collect/standin.h"
#include "test_support.h"

namespace kestrane {
namespace {

// 1-based line of a byte offset, so that failures point into the script.
size_t lineAt(std::string_view text, size_t pos) {
  return 1 + std::count(text.begin(), text.begin() + std::min(pos, text.size()), '\n');
}

TEST(ScriptText, IsPrintableAsciiWithLfLineEnds) {
  const std::string_view script = collectorScript();
  ASSERT_FALSE(script.empty());
  for (size_t i = 0; i < script.size(); ++i) {
    const unsigned char c = script[i];
    // No CR (the file is written as is), no tab, nothing outside ASCII.
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F))
        << "byte " << int{c} << " on line " << lineAt(script, i);
  }
  EXPECT_EQ(script.back(), '\n');
  EXPECT_EQ(script.find(" \n"), std::string_view::npos)
      << "trailing blank on line " << lineAt(script, script.find(" \n"));
}

// The build makes the script file into the program's text; a stale or mangled copy would ship
// a script that no PowerShell test has seen.
TEST(ScriptText, IsTheScriptFileByteForByte) {
  EXPECT_EQ(test::firstDifference(std::string(collectorScript()),
                                  test::readData("../../src/collect/collector.ps1")),
            "");
}

// One section as the collector prints it, read back from the script.
struct Section {
  std::string step;  // the marker printed before this section, if any
  std::string tag;
  std::string kind;  // "wmi": one W call; "record": Out-Obj over registry values; "lines": its
                     // own header and property lines; "registry": the rows of a table of
                     // registry values that share its tag
  std::vector<std::string> sources;  // WMI class, or registry keys in reading order
  std::string ns;                    // as the script writes it; empty when it writes none
  std::string filter;
  std::vector<std::string> props;  // in the order they are printed
};

struct SectionList {
  std::vector<Section> sections;
  std::vector<std::string> unreadable;  // lines shaped like a section that could not be read
};

// 'A','B' as the script lists property names; false when the list has another shape.
bool readNames(const std::string& list, std::vector<std::string>& names) {
  static const std::regex kName(R"('(\w+)')");
  for (size_t pos = 0; pos <= list.size();) {
    const size_t end = std::min(list.find(',', pos), list.size());
    std::smatch m;
    const std::string item = list.substr(pos, end - pos);
    if (!std::regex_match(item, m, kName)) return false;
    names.push_back(m[1].str());
    pos = end + 1;
  }
  return true;
}

// Sections are found by the four ways the script prints a record: a W call, an Out-Obj call, a
// "Write-Output '@@tag'" header followed by its property lines, and the rows of a table of
// registry values, "@('tag', 'printed name', 'key', 'value', 'what is read')", one section for
// each run of rows with the same tag. What a section reads (classes, namespaces, filters, registry
// keys, programs under the Windows folder) is taken from the lines since the section before it.
SectionList readSections(std::string_view script) {
  static const std::regex kStep(R"(Write-Output '(@@step=[^']*)')");
  static const std::regex kWmi(
      R"re(W '(\w+)' '(\w+)' @\(([^)]*)\)(?: '([^']*)')?(?: (?:'([^']*)'|"([^"]*)"))?)re");
  static const std::regex kRecord(R"(Out-Obj '(\w+)' \$\w+ @\(([^)]*)\))");
  static const std::regex kHeader(R"(Write-Output '@@(\w+)')");
  static const std::regex kProp(R"(Write-Output \('(\w+)=' \+ .+\))");
  static const std::regex kKey(R"('(HK(?:LM|CU):\\[^']*)')");
  static const std::regex kClass(R"(-Class '(\w+)')");
  static const std::regex kNamespace(R"(-Namespace '([^']*)')");
  static const std::regex kFilter(R"re(-Filter (?:"([^"]*)"|'([^']*)'))re");
  static const std::regex kRow(R"(@\('(\w+)', '(\w+)', '(HK(?:LM|CU):\\[^']*)', '\w*', '\w+'\),?)");
  static const std::regex kProgram(R"(\$env:SystemRoot \+ '([^']*)')");
  SectionList out;
  Section next;       // what the coming section reads, so far
  bool open = false;  // next is a header section still taking property lines
  const auto emit = [&] {
    out.sections.push_back(std::move(next));
    next = Section();
    open = false;
  };
  size_t number = 0;
  for (size_t pos = 0; pos < script.size(); ++number) {
    const size_t eol = std::min(script.find('\n', pos), script.size());
    const std::string all(script.substr(pos, eol - pos));
    pos = eol + 1;
    const std::string line = all.substr(std::min(all.find_first_not_of(' '), all.size()));
    const auto unreadable = [&] {
      out.unreadable.push_back("line " + std::to_string(number + 1) + ": " + line);
    };
    std::smatch m;
    if (line.empty() || line[0] == '#') continue;
    if (!next.tag.empty() && next.kind == "registry") {
      if (std::regex_match(line, m, kRow) && m[1] == next.tag) {
        next.sources.push_back(m[3].str());
        next.props.push_back(m[2].str());
        continue;
      }
      emit();
    }
    if (std::regex_match(line, m, kRow)) {
      next.tag = m[1].str();
      next.kind = "registry";
      next.sources.push_back(m[3].str());
      next.props.push_back(m[2].str());
      continue;
    }
    if (open) {
      if (std::regex_match(line, m, kProp)) {
        next.props.push_back(m[1].str());
        continue;
      }
      emit();
    }
    if (line == "Write-Output '@@end'") break;
    if (std::regex_match(line, m, kStep)) {
      next.step = m[1].str();
    } else if (line.starts_with("W ")) {
      if (!std::regex_match(line, m, kWmi) || !readNames(m[3], next.props)) {
        unreadable();
        continue;
      }
      next.tag = m[1].str();
      next.kind = "wmi";
      next.sources = {m[2].str()};
      next.ns = m[4].str();
      next.filter = (m[5].matched ? m[5] : m[6]).str();
      emit();
    } else if (line.starts_with("Out-Obj '")) {
      if (!std::regex_match(line, m, kRecord) || !readNames(m[2], next.props)) {
        unreadable();
        continue;
      }
      next.tag = m[1].str();
      next.kind = "record";
      emit();
    } else if (std::regex_match(line, m, kHeader)) {
      next.tag = m[1].str();
      next.kind = "lines";
      open = true;
    } else {
      for (std::sregex_iterator k(line.begin(), line.end(), kKey), end; k != end; ++k) {
        next.sources.push_back((*k)[1].str());
      }
      if (std::regex_search(line, m, kClass)) next.sources.push_back(m[1].str());
      if (std::regex_search(line, m, kProgram)) next.sources.push_back("%SystemRoot%" + m[1].str());
      if (std::regex_search(line, m, kNamespace)) next.ns = m[1].str();
      if (std::regex_search(line, m, kFilter)) next.filter = (m[1].matched ? m[1] : m[2]).str();
    }
  }
  if (open) emit();
  return out;
}

std::string join(const std::vector<std::string>& items, std::string_view between) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : std::string(between)) + item;
  return out;
}

// The recorded form: one line per section, in script order.
std::string describe(const std::vector<Section>& sections) {
  const auto field = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  std::string out = "# step | tag | kind | sources | namespace | filter | properties\n";
  for (const auto& s : sections) {
    out += field(s.step) + " | " + s.tag + " | " + s.kind + " | " + join(s.sources, ", ") + " | " +
           field(s.ns) + " | " + field(s.filter) + " | " + join(s.props, ",") + "\n";
  }
  return out;
}

// Where two texts first differ, as whole lines; empty when they are the same.
std::string firstDifferentLine(const std::string& got, const std::string& recorded) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
      const size_t eol = std::min(text.find('\n', pos), text.size());
      out.push_back(text.substr(pos, eol - pos));
      pos = eol + 1;
    }
    return out;
  };
  const std::vector<std::string> a = lines(got), b = lines(recorded);
  const auto at = [](const std::vector<std::string>& v, size_t i) {
    return i < v.size() ? v[i] : std::string("(nothing)");
  };
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (at(a, i) != at(b, i)) {
      return "line " + std::to_string(i + 1) + "\n  script:   " + at(a, i) +
             "\n  recorded: " + at(b, i);
    }
  }
  return got == recorded ? "" : "the same lines, other line ends";
}

constexpr std::string_view kRecording = "collector-sections";

// The sections the script prints, with what each reads and prints, against the recorded list. A
// deliberate change is recorded with KESTRANE_RECORD=collector-sections, as the collector's
// outputs are; review the difference before committing it.
TEST(ScriptSections, AreTheRecordedOnes) {
  const SectionList read = readSections(collectorScript());
  for (const auto& line : read.unreadable) {
    ADD_FAILURE() << "not a section the test can read, " << line;
  }
  const std::string got = describe(read.sections);
  const std::string file = std::string(kRecording) + ".txt";
  const char* record = std::getenv("KESTRANE_RECORD");
  if (record && record == kRecording) std::ofstream(test::dataPath(file), std::ios::binary) << got;
  const std::string difference = firstDifferentLine(got, test::readData(file));
  EXPECT_TRUE(difference.empty()) << "the script's sections differ from tests/data/" << file
                                  << " at " << difference
                                  << "\nafter a deliberate change: KESTRANE_RECORD=" << kRecording;
}

TEST(ScriptSections, EachTagOnce) {
  std::set<std::string> seen;
  for (const auto& s : readSections(collectorScript()).sections) {
    EXPECT_TRUE(seen.insert(s.tag).second) << s.tag << " printed by two sections";
  }
}

// Every "@@" text in the script is a section's marker or header, or one of the generic ones,
// each written once: a renamed, extra or repeated tag fails here.
TEST(ScriptSections, PrintsNoOtherMarkers) {
  const std::string_view script = collectorScript();
  // The Out-Obj header, the error marker and the end marker.
  std::set<std::string> allowed = {"'@@'", "'@@ERR='", "'@@end'"};
  for (const auto& s : readSections(script).sections) {
    if (!s.step.empty()) allowed.insert("'" + s.step + "'");
    if (s.kind == "lines") allowed.insert("'@@" + s.tag + "'");
  }
  std::set<std::string> seen;
  for (size_t at = script.find("'@@"); at != std::string_view::npos;
       at = script.find("'@@", at + 1)) {
    const size_t end = script.find('\'', at + 1);
    ASSERT_NE(end, std::string_view::npos) << "line " << lineAt(script, at);
    const std::string text(script.substr(at, end + 1 - at));
    EXPECT_TRUE(allowed.count(text)) << text << " on line " << lineAt(script, at);
    EXPECT_TRUE(seen.insert(text).second) << text << " again on line " << lineAt(script, at);
  }
  EXPECT_EQ(seen, allowed);
}

TEST(ScriptSteps, SevenMarkersInOrderAndEndLast) {
  const std::string_view script = collectorScript();
  size_t pos = 0;
  for (const std::string& step : test::kSteps) {
    const std::string line = "\nWrite-Output '@@step=" + step + "'\n";
    const size_t at = script.find(line, pos);
    ASSERT_NE(at, std::string_view::npos) << step;
    EXPECT_EQ(script.find(line, at + 1), std::string_view::npos) << step << " printed twice";
    pos = at + 1;
  }
  size_t markers = 0;
  for (size_t at = script.find("'@@step="); at != std::string_view::npos;
       at = script.find("'@@step=", at + 1)) {
    ++markers;
  }
  EXPECT_EQ(markers, 7u);
  const std::string_view end = "\nWrite-Output '@@end'\n";
  ASSERT_GE(script.size(), end.size());
  EXPECT_EQ(script.substr(script.size() - end.size()), end);
}

// Rules that the recorded sections cannot see; each row is the script text that carries one.
TEST(ScriptRules, CarriedByTheScript) {
  const struct {
    std::string_view text, why;
  } rules[] = {
      {"\n$ErrorActionPreference = 'SilentlyContinue'\n", "errors stay silent"},
      {"try { [Console]::OutputEncoding = ", "UTF-8 output, failure ignored"},
      {"if ($null -eq $o) { continue }", "Out-Obj skips a null object"},
      {"foreach ($o in @($objs))", "a single object is a list of one"},
      {"$v = $parts -join ', '", "array values joined with comma and blank"},
      {"(\"$v\" -replace '[\\r\\n\\t]+', ' ').Trim()", "line breaks folded, then trimmed"},
      {"Write-Output ($p + '=' + $s)", "every listed property printed, also when empty"},
      {"param($tag, $class, $props, $ns = 'root\\cimv2', $filter = '')", "W's default namespace"},
      {"-Filter $filter -ErrorAction Stop", "W's query errors are caught"},
      {"Write-Output ('@@ERR=' + $tag)", "W's error marker"},
      {"if ($null -ne $c -and $c -ne 0) { $text += [string][char]$c }", "zero codes dropped"},
      {"$name = Convert-Codes $m.UserFriendlyName", "monitor name"},
      {"$maker = Convert-Codes $m.ManufacturerName", "monitor maker"},
      {"$serial = Convert-Codes $m.SerialNumberID", "monitor serial"},
      {"Write-Output ('Name=' + $name)", "monitor name line"},
      {"Write-Output ('Maker=' + $maker)", "monitor maker line"},
      {"Write-Output ('Serial=' + $serial)", "monitor serial line"},
      // $h.InstalledOn is rewritten by PowerShell's type data into a culture-parsed date.
      {"$on = '' + $h.psbase.Properties['InstalledOn'].Value", "raw InstalledOn text"},
      {"$id = '' + $h.HotFixID", "hotfix id"},
      {"Write-Output ('HotFixID=' + $id)", "hotfix id line"},
      {"Write-Output ('Key=' + $svc[0].OA3xOriginalProductKey)", "firmware key"},
      {"Write-Output ('Desc=' + $svc[0].OA3xOriginalProductKeyDescription)", "key description"},
      {"Write-Output ('Version=' + $svc[0].Version)", "licensing service version"},
      {").DigitalProductId\n", "product id bytes"},
      {"Write-Output ('Bytes=' + (@($d) -join ','))", "bytes joined with a bare comma"},
      {"if (Test-Path -LiteralPath $c2r)", "c2r only when its key exists"},
      {"if ([string]$entry.DisplayName -eq '') { continue }", "software needs a name"},
      {"if ($entry.SystemComponent -eq 1) { continue }", "system components skipped"},
      {"if ([string]$entry.ParentKeyName -ne '') { continue }", "child updates skipped"},
  };
  const std::string_view script = collectorScript();
  for (const auto& r : rules) {
    EXPECT_NE(script.find(r.text), std::string_view::npos)
        << r.why << ": " << testing::PrintToString(std::string(r.text));
  }
}

// Windows 7 has only Windows PowerShell 2.0; these fail there or print more than plain lines.
TEST(ScriptLanguage, UsesNothingNewerThanPowerShell2) {
  const struct {
    const char* pattern;
    std::string_view why;
  } banned[] = {
      {R"(\[ordered\])", "ordered hash tables are 3.0"},
      {R"(\[pscustomobject\])", "the accelerator is 3.0"},
      {R"(\s-(not)?in\b)", "-in and -notin are 3.0"},
      {R"(\s-sh[lr]\b)", "shift operators are 3.0"},
      {R"(\.(where|foreach)\s*\()", "collection methods are 4.0"},
      {R"(\bget-ciminstance\b)", "CIM cmdlets are 3.0"},
      {R"(\$psitem\b)", "$PSItem is 3.0"},
      {R"(\bwrite-host\b)", "host output bypasses the pipeline"},
      {R"(\b(format|out)-(table|list|string)\b)", "formatted output is not the line protocol"},
      {R"(\$ofs\b)", "arrays are joined explicitly"},
  };
  const std::string script(collectorScript());
  for (const auto& b : banned) {
    std::smatch m;
    const std::regex re(b.pattern, std::regex::icase);
    EXPECT_FALSE(std::regex_search(script, m, re))
        << b.why << ": " << m.str() << " on line " << lineAt(script, m.position());
  }
}

}  // namespace
}  // namespace kestrane
