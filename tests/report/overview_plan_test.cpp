#include "report/overview_plan.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "assess/replacement.h"
#include "audit/audit.h"
#include "report/overview.h"
#include "report/page.h"
#include "report/prices.h"

namespace kestrane {
namespace {

// A site of PCs, each by its name, type, replace-by day and upgrades.
struct PlanSite {
  std::deque<SiteFile> files;
  Site site;
  void add(const char* name, const char* type, CivilTime by, std::vector<std::string> ups = {}) {
    SiteFile& f = files.emplace_back();
    f.audit.Computer = name;
    f.audit.Type = type;
    f.audit.ReplaceBy = by;
    f.audit.ReplaceReason = by.year ? "age" : "";
    f.audit.Upgrades = std::move(ups);
    SitePc& pc = site.pcs.emplace_back();
    pc.latest = &f;
    pc.audits = 1;
  }
  std::string page(const CivilTime& today, const Prices& prices) const {
    Page p(4096);
    replacementPlan(p, site, today, prices);
    return p.take();
  }
};

TEST(ReplacementPlan, QuartersFromTodaysAtTheYearsEnd) {
  EXPECT_EQ(quarterName({2026, 12, 31}), "Q4 2026");
  EXPECT_EQ(quarterName({2027, 1, 1}), "Q1 2027");
  EXPECT_EQ(quarterName({}), "");
  PlanSite s;
  s.add("LATE", "Desktop", {2026, 12, 30});
  s.add("TODAY", "Desktop", {2026, 12, 31});
  s.add("NEWYEAR", "Desktop", {2027, 1, 1});
  s.add("LAST", "Desktop", {2027, 9, 30});
  s.add("BEYOND", "Desktop", {2027, 10, 1});
  const std::string page = s.page({2026, 12, 31}, {});
  for (const char* row : {"<tr><td>Overdue</td><td>1</td><td><div>LATE,",
                          "<tr><td>Q4 2026</td><td>1</td><td><div>TODAY,",
                          "<tr><td>Q1 2027</td><td>1</td><td><div>NEWYEAR,",
                          "<tr><td>Q3 2027</td><td>1</td><td><div>LAST,",
                          "<tr><td>Later</td><td>1</td><td><div>BEYOND,",
                          "<th>Next twelve months (overdue included)</th><th>4</th>"}) {
    EXPECT_NE(page.find(row), std::string::npos) << row << "\n" << page;
  }
}

TEST(ReplacementPlan, TotalsWithAndWithoutPrices) {
  PlanSite s;
  s.add("DESK", "Desktop", {2027, 2, 1});
  s.add("NOTE", "Notebook", {2027, 3, 1});
  s.add("FIT", "Desktop", {2031, 1, 1}, {"ssd", "battery"});
  s.add("NODAY", "Desktop", {});
  s.add("FORGED", "Desktop", {2031, 1, 1}, {"<b>gold</b>"});
  const CivilTime today{2026, 12, 17};

  const std::string none = s.page(today, {});
  EXPECT_EQ(none.find("Cost"), std::string::npos) << "no money without prices";
  EXPECT_NE(none.find("Without a replacement day (age not known): 1 PC."), std::string::npos);
  EXPECT_EQ(none.find("FORGED</td>"), std::string::npos) << "an upgrade the program does not know";

  Prices prices;
  prices.desktop = 1250;
  prices.notebook = 0;  // a price of 0 is a price
  prices.ssd = 89.5;
  prices.currency = "€";
  const std::string priced = s.page(today, prices);
  for (const char* part : {
           "<td>Q1 2027</td><td>2</td>",
           "<td>€1,250</td></tr>",  // the quarter's total: 1250 + 0
           "<th>€1,250</th>",       // the next twelve months
           "<td>FIT</td><td>SSD for the hard disk, new battery</td>"
           "<td>€89.50 (1 without a price)</td>",
       }) {
    EXPECT_NE(priced.find(part), std::string::npos) << part << "\n" << priced;
  }
}

TEST(Prices, HostileValuesAreRefusedWithTheirReason) {
  const struct {
    const char* text;
    const char* error;  // empty: read
    double value;
  } cases[] = {
      {"1250", "", 1250},
      {" 12.50 ", "", 12.5},
      {"0", "", 0},
      {"1000000", "", 1000000},
      {"", "", -1},
      {"abc",
       "the desktop price is not a number (digits, with a point before the cents: 1250 or 12.50)",
       -1},
      {"1,200",
       "the desktop price is not a number (digits, with a point before the cents: 1250 or 12.50)",
       -1},
      {"12.345",
       "the desktop price is not a number (digits, with a point before the cents: 1250 or 12.50)",
       -1},
      {"1e9",
       "the desktop price is not a number (digits, with a point before the cents: 1250 or 12.50)",
       -1},
      {"-5", "the desktop price cannot be negative", -1},
      {"1000000.01", "the desktop price is more than 1000000", -1},
      {"99999999999999999999999", "the desktop price is more than 1000000", -1},
      {"<script>",
       "the desktop price is not a number (digits, with a point before the cents: 1250 or 12.50)",
       -1},
  };
  for (const auto& c : cases) {
    std::optional<double> price = 7;
    const Error err = readPrice("desktop price", c.text, price);
    EXPECT_EQ(err.text(), c.error) << c.text;
    EXPECT_EQ(price.value_or(-1), c.value) << c.text;
  }
  std::string symbol = "x";
  EXPECT_FALSE(readCurrency(" CHF ", symbol));
  EXPECT_EQ(symbol, "CHF");
  EXPECT_EQ(readCurrency("EURO1", symbol).text(),
            "the currency symbol may not hold digits or blanks");
  EXPECT_EQ(symbol, "");
  EXPECT_EQ(readCurrency("<script>", symbol).text(),
            "the currency symbol is longer than 4 characters");
  EXPECT_EQ(moneyText(1234567.5, "CHF"), "CHF 1,234,567.50");
  EXPECT_EQ(moneyText(0, "€"), "€0");
  EXPECT_EQ(moneyText(999, ""), "999");
}

}  // namespace
}  // namespace kestrane
