#include "report/overview_plan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/replacement.h"

namespace kestrane {

namespace {

// Overdue, today's quarter and the next three, later.
constexpr int kBuckets = 6;
constexpr int kLater = kBuckets - 1;

// A quarter's number from year 0 on, so that quarters compare and count by subtraction.
int quarterIndex(const CivilTime& day) { return day.year * 4 + (day.month - 1) / 3; }

std::string quarterOf(int index) { return quarterName(CivilTime{index / 4, index % 4 * 3 + 1, 1}); }

int bucketOf(const CivilTime& by, const CivilTime& today) {
  if (daysFromCivil(by.year, by.month, by.day) < daysFromCivil(today.year, today.month, today.day))
    return 0;
  return std::min(1 + quarterIndex(by) - quarterIndex(today), kLater);
}

std::optional<double> upgradePrice(std::string_view upgrade, const Prices& prices) {
  if (upgrade == kUpgradeSsd) return prices.ssd;
  if (upgrade == kUpgradeMemory) return prices.memory;
  if (upgrade == kUpgradeBattery) return prices.battery;
  return std::nullopt;
}

// What a group of PCs costs: the sum of the known prices and how many had none.
struct Cost {
  double sum = 0;
  int unpriced = 0;
  void add(const std::optional<double>& price) {
    if (price) {
      sum += *price;
    } else {
      ++unpriced;
    }
  }
  void add(const Cost& other) {
    sum += other.sum;
    unpriced += other.unpriced;
  }
};

std::string costText(const Cost& cost, const Prices& prices) {
  std::string text = moneyText(cost.sum, prices.currency);
  if (cost.unpriced > 0) text += " (" + std::to_string(cost.unpriced) + " without a price)";
  return text;
}

struct Planned {
  const Audit* audit;
  std::optional<double> price;
};

// Bars of PCs per quarter, 50 units wide each, with the count over each bar and the quarter's
// name under it.
void planChart(Page& page, const std::vector<Planned> (&buckets)[kBuckets],
               const std::string (&names)[kBuckets]) {
  size_t most = 1;
  for (const auto& b : buckets) most = std::max(most, b.size());
  page.raw(
      "<svg class=\"plan\" viewBox=\"0 0 300 120\" width=\"100%\" height=\"160\" role=\"img\" "
      "aria-label=\"PCs to replace per quarter\">");
  for (int i = 0; i < kBuckets; ++i) {
    const int height = static_cast<int>(80 * buckets[i].size() / most);
    const int x = i * 50 + 8;
    page.raw("<rect x=\"")
        .number(x)
        .raw("\" y=\"")
        .number(96 - height)
        .raw("\" width=\"34\" height=\"")
        .number(height)
        .raw(i == 0 ? "\" fill=\"#c0392b\"/>" : "\" fill=\"#0b4f8a\"/>")
        .raw("<text x=\"")
        .number(x + 17)
        .raw("\" y=\"")
        .number(92 - height)
        .raw("\" font-size=\"10\" text-anchor=\"middle\">")
        .number(static_cast<int>(buckets[i].size()))
        .raw("</text><text x=\"")
        .number(x + 17)
        .raw("\" y=\"110\" font-size=\"9\" text-anchor=\"middle\">")
        .text(names[i])
        .raw("</text>");
  }
  page.raw("</svg>");
}

}  // namespace

void replacementPlan(Page& page, const Site& site, const CivilTime& today, const Prices& prices) {
  const bool money = prices.any();
  std::vector<Planned> buckets[kBuckets];
  std::vector<const Audit*> upgrades;
  int undated = 0;
  for (const SitePc& pc : site.pcs) {
    const Audit& a = pc.latest->audit;
    // A data file is outside input: only the upgrades the program words count.
    if (!upgradesText(a).empty()) upgrades.push_back(&a);
    if (a.ReplaceBy.year == 0 || today.year == 0) {
      ++undated;
      continue;
    }
    buckets[bucketOf(a.ReplaceBy, today)].push_back(
        {&a, notebook(a) ? prices.notebook : prices.desktop});
  }
  for (auto& b : buckets) {
    std::stable_sort(b.begin(), b.end(), [](const Planned& x, const Planned& y) {
      return daysFromCivil(x.audit->ReplaceBy.year, x.audit->ReplaceBy.month,
                           x.audit->ReplaceBy.day) < daysFromCivil(y.audit->ReplaceBy.year,
                                                                   y.audit->ReplaceBy.month,
                                                                   y.audit->ReplaceBy.day);
    });
  }
  std::string names[kBuckets];
  names[0] = "Overdue";
  for (int i = 1; i < kLater; ++i) names[i] = quarterOf(quarterIndex(today) + i - 1);
  names[kLater] = "Later";

  page.raw("<h2>REPLACEMENT PLAN</h2>");
  if (today.year == 0 || site.pcs.empty()) {
    page.raw("<p class=\"sm\">No PCs with a replacement day.</p>");
    return;
  }
  planChart(page, buckets, names);
  page.raw("<table><thead><tr><th>When</th><th>PCs</th><th>PC, replace by, reason</th>");
  if (money) page.raw("<th>Cost</th>");
  page.raw("</tr></thead><tbody>");
  Cost year;
  int yearPcs = 0;
  for (int i = 0; i < kBuckets; ++i) {
    Cost cost;
    page.raw("<tr>").cell(names[i]).raw("<td>").number(static_cast<int>(buckets[i].size()));
    page.raw("</td><td>");
    for (const Planned& p : buckets[i]) {
      cost.add(p.price);
      page.raw("<div>")
          .text(p.audit->Computer.empty() ? "-" : p.audit->Computer)
          .raw(", ")
          .text(dayText(p.audit->ReplaceBy));
      const std::string_view reason = replaceReasonText(p.audit->ReplaceReason);
      if (!reason.empty()) page.raw(", ").text(reason);
      if (money && p.price) page.raw(" (").text(moneyText(*p.price, prices.currency)).raw(")");
      page.raw("</div>");
    }
    page.raw("</td>");
    if (money) page.cell(buckets[i].empty() ? "-" : costText(cost, prices));
    page.raw("</tr>");
    if (i < kLater) {
      year.add(cost);
      yearPcs += static_cast<int>(buckets[i].size());
    }
  }
  page.raw("<tr><th>Next twelve months (overdue included)</th><th>")
      .number(yearPcs)
      .raw("</th><th></th>");
  if (money) page.raw("<th>").text(costText(year, prices)).raw("</th>");
  page.raw("</tr></tbody></table>");
  if (undated > 0) {
    page.raw("<p class=\"sm\">Without a replacement day (age not known): ")
        .number(undated)
        .raw(undated == 1 ? " PC.</p>" : " PCs.</p>");
  }

  page.raw("<h3>Upgrades instead, for PCs not due within a year</h3>");
  if (upgrades.empty()) {
    page.raw("<p class=\"sm\">None.</p>");
    return;
  }
  page.raw("<table><thead><tr><th>PC</th><th>Upgrades</th>");
  if (money) page.raw("<th>Cost</th>");
  page.raw("</tr></thead><tbody>");
  Cost all;
  for (const Audit* a : upgrades) {
    Cost cost;
    for (const std::string& u : a->Upgrades) {
      if (!upgradeText(u).empty()) cost.add(upgradePrice(u, prices));
    }
    all.add(cost);
    page.raw("<tr>").cell(a->Computer.empty() ? "-" : a->Computer).cell(upgradesText(*a));
    if (money) page.cell(costText(cost, prices));
    page.raw("</tr>");
  }
  if (money) {
    page.raw("<tr><th>Total</th><th></th><th>").text(costText(all, prices)).raw("</th></tr>");
  }
  page.raw("</tbody></table>");
}

}  // namespace kestrane
