#include "audit/codes.h"

namespace kestrane {

const CodeTable& chassisTypes() {
  static const CodeTable kTable = {
      {"3", "Desktop"},
      {"4", "Low Profile Desktop"},
      {"5", "Pizza Box"},
      {"6", "Mini Tower"},
      {"7", "Tower"},
      {"8", "Portable"},
      {"9", "Laptop"},
      {"10", "Notebook"},
      {"11", "Hand Held"},
      {"12", "Docking Station"},
      {"13", "All in One"},
      {"14", "Sub Notebook"},
      {"15", "Space-saving"},
      {"16", "Lunch Box"},
      {"17", "Main System Chassis"},
      {"23", "Rack Mount Server"},
      {"30", "Tablet"},
      {"31", "Convertible"},
      {"32", "Detachable"},
      {"35", "Mini PC"},
      {"36", "Stick PC"},
  };
  return kTable;
}

const CodeTable& pcSystemTypes() {
  static const CodeTable kTable = {
      {"1", "Desktop"}, {"2", "Laptop / Mobile"}, {"3", "Workstation"}, {"4", "Server"},
      {"5", "Server"},  {"6", "Appliance PC"},    {"7", "Server"},
  };
  return kTable;
}

const CodeTable& memoryTypes() {
  static const CodeTable kTable = {
      {"20", "DDR"},    {"21", "DDR2"},  {"22", "DDR2 FB-DIMM"}, {"24", "DDR3"},
      {"26", "DDR4"},   {"27", "LPDDR"}, {"28", "LPDDR2"},       {"29", "LPDDR3"},
      {"30", "LPDDR4"}, {"34", "DDR5"},  {"35", "LPDDR5"},
  };
  return kTable;
}

const CodeTable& licenceStatus() {
  static const CodeTable kTable = {
      {"0", "Unlicensed"},         {"1", "Activated"},         {"2", "Grace period (OOB)"},
      {"3", "Grace period (OOT)"}, {"4", "Non-genuine grace"}, {"5", "Notification mode"},
      {"6", "Extended grace"},
  };
  return kTable;
}

const std::string& lookup(const CodeTable& table, std::string_view code) {
  static const std::string kNone;
  auto it = table.find(code);
  return it == table.end() ? kNone : it->second;
}

}  // namespace kestrane
