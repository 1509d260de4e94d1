// The projection as the page's JSON: the answer of the `project` command, written straight into
// one text buffer, month by month, so a long projection is never held whole as a tree.
//
// Every object is written with its keys in ascending byte order, so ids used as keys sort as text
// ("10" before "2"). Amounts go through the cents rule; non-finite ones become null. The text is
// byte for byte what the JSON library writes for the same value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db-loader/json_text.h"
#include "db-loader/json_util.h"
#include "engine/projection.h"

namespace tr {

// The keys of one kind of id-keyed object ({"id":value,...}) in the byte order of the id texts,
// with their `"id":` pieces written once and reused for every month that has the same ids.
class IdKeyOrder {
 public:
  // Appends the object of `map`'s entries (ascending ids). `write_value(at, value)` writes one
  // value in at most `value_room(value)` bytes and returns where it stopped.
  template <typename Map, typename ValueRoom, typename WriteValue>
  void write(std::string& out, const Map& map, ValueRoom value_room, WriteValue write_value);

  // Room for the `"id":` piece of any id, so that a piece is copied as one fixed-size block.
  static constexpr size_t kKeyRoom = 24;

 private:
  // Marks each id of the map in `slot_` by its text position; false when an id is not known yet.
  template <typename Map>
  bool place(const Map& map);
  // Learns the ids of `keys` besides the known ones.
  void learn(const std::vector<int64_t>& keys);

  std::vector<int64_t> ids_;       // known ids, ascending
  std::vector<uint32_t> rank_;     // per known id: its position in text order
  std::vector<char> keys_;         // per text position: its `"id":` piece in a block of kKeyRoom bytes
  std::vector<uint8_t> key_size_;  // per text position: the piece's length
  std::vector<const void*> slot_;  // per text position: the map entry written there, or null
};

class ProjectionJsonWriter {
 public:
  // Writes everything before the months; the months of `frame` are not read.
  explicit ProjectionJsonWriter(const ProjectionResult& frame);

  // The next month, in calendar order.
  void add_month(const MonthProjection& m);

  // The whole answer.
  [[nodiscard]] std::string finish() &&;

 private:
  std::string out_;
  std::string tail_;  // what follows the months
  size_t months_expected_ = 0;
  size_t months_written_ = 0;
  IdKeyOrder balances_;
  IdKeyOrder income_;
  IdKeyOrder bills_;
  IdKeyOrder interest_;
};

// The answer of a projection held whole.
[[nodiscard]] std::string projection_json_text(const ProjectionResult& result);

// The decimal text of an id: no leading zeros, "-" before a negative id.
[[nodiscard]] std::string id_to_text(int64_t id);

template <typename Map>
bool IdKeyOrder::place(const Map& map) {
  size_t i = 0;
  for (const auto& entry : map) {
    while (i < ids_.size() && ids_[i] < entry.first) ++i;
    if (i == ids_.size() || ids_[i] != entry.first) return false;
    slot_[rank_[i]] = &entry;
    ++i;
  }
  return true;
}

template <typename Map, typename ValueRoom, typename WriteValue>
void IdKeyOrder::write(std::string& out, const Map& map, ValueRoom value_room, WriteValue write_value) {
  if (!place(map)) {
    std::vector<int64_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    learn(keys);
    place(map);
  }
  size_t room = 2 + map.size() * (kKeyRoom + 1);
  for (const auto& entry : map) room += value_room(entry.second);
  append_written(out, room, [&](char* at) {
    *at++ = '{';
    bool first = true;
    for (size_t r = 0; r < slot_.size(); ++r) {
      if (slot_[r] == nullptr) continue;
      if (!first) *at++ = ',';
      first = false;
      std::memcpy(at, &keys_[r * kKeyRoom], kKeyRoom);
      at += key_size_[r];
      at = write_value(at, static_cast<const typename Map::value_type*>(slot_[r])->second);
      slot_[r] = nullptr;
    }
    *at++ = '}';
    return at;
  });
}

}  // namespace tr
