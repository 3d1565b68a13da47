#pragma once

#include <string_view>

#include "assess/build.h"
#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane::fuzz {

// The audit of one collector fuzz input: built from it at a pinned clock, so that it depends on
// the input alone, with the form values from its "form" record, which the build itself ignores
// (Customer, Location, User, Asset, Auditor, FullKey=1), so that they are fuzzed as well.
inline Audit collectorAudit(std::string_view input) {
  const Raw raw = ParseOutput(input);
  const DateTime now = DateTime::fromUnix(1716452130);
  Audit audit;
  const Obj& form = first(raw, "form");
  audit.Customer = prop(form, "Customer");
  audit.Location = prop(form, "Location");
  audit.User = prop(form, "User");
  audit.Asset = prop(form, "Asset");
  audit.Auditor = prop(form, "Auditor");
  audit.FullKey = prop(form, "FullKey") == "1";
  audit.Date = now;
  BuildAudit(raw, audit, now);
  return audit;
}

}  // namespace kestrane::fuzz
