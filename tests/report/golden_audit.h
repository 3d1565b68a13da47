#pragma once

#include <string_view>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/values.h"
#include "collect/parser.h"

namespace kestrane::test {

// The audit behind tests/data/collector-output.html: the recorded laptop's collector output with
// fixed form values and a pinned clock. Shared by the golden page test and print_page, which
// writes that file again after a deliberate change of the page.
inline Audit goldenAudit(std::string_view collectorOutput) {
  const DateTime now = dmtf("20240523101530");
  Audit audit;
  audit.Customer = "Halden & Co";
  audit.Location = "Head office";
  audit.User = "Marta Brandt";
  audit.Asset = "HC-0042";
  audit.Auditor = "Jonas Weir";
  audit.Date = now;
  BuildAudit(ParseOutput(collectorOutput), audit, now);
  return audit;
}

}  // namespace kestrane::test
