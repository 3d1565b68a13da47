#include "report/overview_security.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/security_rows.h"

namespace kestrane {
namespace {

const Flag Y = Flag::kYes, N = Flag::kNo, U = Flag::kUnknown;

// Every check read, none risky.
SecuritySettings careful() {
  return withLaterChecks(settingsOf({Y, N, U, N, N, Y, Y, Y, N, Y, N}), true);
}

// The careful PC with some of its settings made risky: firewall off, guest on, SMB 1 on.
SecuritySettings withRisks(int risks) {
  SecuritySettings s = careful();
  if (risks > 0) s.FirewallDomain = N;
  if (risks > 1) s.GuestOn = Y;
  if (risks > 2) s.SMB1Server = Y;
  return s;
}

TEST(SecurityPosture, CountsEachCheckOnce) {
  struct Case {
    const char* name;
    SecuritySettings s;
    const char* text;
    SecurityStanding standing;
  };
  SecuritySettings unreadDisk = careful();
  unreadDisk.BitLocker = -1;
  SecuritySettings noBackup = careful();
  noBackup.BackupProgram = N;
  noBackup.BackupPrograms.clear();
  const Case cases[] = {
      {"careful", careful(), "12 of 12 checks in order", SecurityStanding::kInOrder},
      {"two risky", withRisks(2), "10 of 12 checks in order", SecurityStanding::kRisky},
      {"one unread counted apart", unreadDisk, "11 of 11 checks in order, 1 could not be read",
       SecurityStanding::kUnread},
      // The question about a backup is no check in order and no observation.
      {"no backup found", noBackup, "11 of 11 checks in order", SecurityStanding::kInOrder},
      {"nothing read",
       {},
       "0 of 0 checks in order, 12 could not be read",
       SecurityStanding::kUnread},
  };
  for (const Case& c : cases) {
    const SecurityPosture p = securityPosture(c.s);
    EXPECT_EQ(postureText(p), c.text) << c.name;
    EXPECT_EQ(securityStanding(p), c.standing) << c.name;
  }
}

// A site of PCs audited twice: the change counts each PC against its own previous audit, and
// only the checks both audits read.
class SecurityChange : public ::testing::Test {
 protected:
  // A PC whose previous audit had was risks and whose latest has now.
  void pc(const std::string& name, int was, int now, bool previousOnSite = true) {
    files_.push_back(siteFileOf(name + " 1.json", "", Audit()));
    files_.back().audit.Security = withRisks(was);
    files_.push_back(siteFileOf(name + " 2.json", "", Audit()));
    files_.back().audit.Security = withRisks(now);
    files_.back().audit.Previous =
        PreviousAudit{previousOnSite ? name + " 1.json" : name + " 0.json", {}};
  }
  std::string change() {
    Site site;
    for (size_t i = 0; i < files_.size(); ++i) {
      site.files.push_back(&files_[i]);
      if (i % 2 == 1) {
        SitePc pc;
        pc.latest = &files_[i];
        pc.audits = 2;
        site.pcs.push_back(pc);
      }
    }
    return securityChangeText(site);
  }
  std::vector<SiteFile> files_ = std::vector<SiteFile>();

  void SetUp() override { files_.reserve(16); }
};

TEST_F(SecurityChange, Fewer) {
  pc("A", 3, 0);
  pc("B", 2, 0);
  pc("C", 0, 0);
  EXPECT_EQ(change(), "5 risky settings fewer than at the previous visit");
}

TEST_F(SecurityChange, OneMore) {
  pc("A", 0, 1);
  EXPECT_EQ(change(), "1 risky setting more than at the previous visit");
}

TEST_F(SecurityChange, AsMany) {
  pc("A", 1, 0);
  pc("B", 0, 1);
  EXPECT_EQ(change(), "As many risky settings as at the previous visit");
}

TEST_F(SecurityChange, NoPreviousAuditOnTheSite) {
  pc("A", 3, 0, false);
  EXPECT_EQ(change(), "");
}

// An earlier audit that could not read a check (or came from an older Kestrane, before the check
// existed) does not count it as fixed.
TEST_F(SecurityChange, OnlyChecksBothRead) {
  pc("A", 0, 3);
  files_[0].audit.Security.SMB1Server = U;
  files_[0].audit.Security.SMB1Client = U;
  EXPECT_EQ(change(), "2 risky settings more than at the previous visit");
}

}  // namespace
}  // namespace kestrane
