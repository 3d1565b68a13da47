#include "collect/parser.h"

#include "base/text.h"

namespace kestrane {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

Raw ParseOutput(std::string_view text, const Progress& progress) {
  Raw raw;
  Obj* current = nullptr;
  std::string line;
  size_t pos = 0;
  // Every piece between LFs is a line, including an empty one after a final LF.
  while (true) {
    size_t lf = text.find('\n', pos);
    std::string_view piece = text.substr(pos, lf == std::string_view::npos ? text.npos : lf - pos);
    // CRs carry no meaning wherever they stand, so they go before the line is classified.
    // Nearly every line has just the one before its LF: that one is cut off without a copy.
    std::string_view l = piece;
    if (l.ends_with('\r')) l.remove_suffix(1);
    if (l.find('\r') != std::string_view::npos) {
      line.clear();
      for (char c : piece) {
        if (c != '\r') line.push_back(c);
      }
      l = line;
    }
    if (l.starts_with(kBom)) l.remove_prefix(kBom.size());

    if (l.starts_with("@@")) {
      std::string_view rest = l.substr(2);
      if (rest.starts_with("step=")) {
        if (progress) progress(std::string(rest.substr(5)));
        current = nullptr;
      } else if (rest.starts_with(kFailedTag)) {
        raw[kFailedTag].push_back(Obj{{"tag", std::string(trimSpace(rest.substr(4)))}});
        current = nullptr;
      } else if (rest == "end") {
        current = nullptr;
      } else {
        auto& list = raw[std::string(rest)];
        list.emplace_back();
        current = &list.back();
      }
    } else if (current) {
      size_t eq = l.find('=');
      if (eq != std::string_view::npos && eq > 0) {
        (*current)[std::string(l.substr(0, eq))] = std::string(trimSpace(l.substr(eq + 1)));
      }
    }

    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  return raw;
}

const std::string& prop(const Obj& obj, const std::string& name) {
  static const std::string kEmpty;
  auto it = obj.find(name);
  return it == obj.end() ? kEmpty : it->second;
}

const std::vector<Obj>& records(const Raw& raw, const std::string& tag) {
  static const std::vector<Obj> kNone;
  auto it = raw.find(tag);
  return it == raw.end() ? kNone : it->second;
}

bool failed(const Raw& raw, const std::string& tag) {
  for (const Obj& marker : records(raw, kFailedTag)) {
    if (prop(marker, "tag") == tag) return true;
  }
  return false;
}

const Obj& first(const Raw& raw, const std::string& tag) {
  static const Obj kEmpty;
  const auto& list = records(raw, tag);
  return list.empty() ? kEmpty : list.front();
}

}  // namespace kestrane
