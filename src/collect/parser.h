#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// One raw collector record: property name (exactly as printed) to trimmed value.
using Obj = std::map<std::string, std::string>;

// All records by section tag, each tag's records in printed order. A tag without records is
// absent; there are no empty lists.
using Raw = std::map<std::string, std::vector<Obj>>;

// Receives one step name; may be empty (absent), in which case nothing is reported.
using Progress = std::function<void(const std::string&)>;

// The tag under which the parser keeps the error markers: one record {"tag": <section>} for each
// "@@ERR=<section>" line, in order, the section trimmed. No header line can open a record under
// it, because a line that starts with "@@ERR=" is always an error marker.
inline const std::string kFailedTag = "ERR=";

// Reads the collector's line protocol. Never fails: whatever the bytes, the result is a
// (possibly empty) Raw that owns copies of everything it holds. Step markers go to progress,
// untrimmed, in order of appearance.
Raw ParseOutput(std::string_view text, const Progress& progress = nullptr);

// Reading conventions the audit builders rely on: a property a record lacks reads as empty,
// and the first record of a tag without records is an empty Obj.
const std::string& prop(const Obj& obj, const std::string& name);
const Obj& first(const Raw& raw, const std::string& tag);
const std::vector<Obj>& records(const Raw& raw, const std::string& tag);

// Whether the collector reported the query of tag as failed (an error marker): its section then
// says nothing about the machine, not even that it has none of the thing.
bool failed(const Raw& raw, const std::string& tag);

}  // namespace kestrane
