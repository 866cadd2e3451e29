// The writing side of the record schema: the same Describe that reads a record with
// RecordFields writes it with RecordWriter, the keys in the order Describe names them.
// A record type declares its fields once, as a template over the two:
//
//   template <typename Fields>
//   void DescribeFields(Fields& f, StoredOffer& v) { f.Optional("Index", v.index).Optional("Price", v.price); }
//   void Describe(engine::RecordFields& f, StoredOffer& v) { DescribeFields(f, v); }
//   void Describe(engine::RecordWriter& f, StoredOffer& v) { DescribeFields(f, v); }
//
// Whole numbers, flags, floats, texts, lists of them and records with such a Describe are
// written; Required and Optional write alike (a stored record always has every field).
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class RecordWriter {
 public:
  explicit RecordWriter(nlohmann::ordered_json& out) : out_(out) { out_ = nlohmann::ordered_json::object(); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  template <typename T>
  RecordWriter& Required(const char* key, T& value) {
    Write(out_[key], value);
    return *this;
  }
  template <typename T>
  RecordWriter& Optional(const char* key, T& value) {
    return Required(key, value);
  }

  template <typename T>
  static void Write(nlohmann::ordered_json& j, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>) {
      j = value;
    } else if constexpr (requires { value.size(); value[0]; typename T::value_type; }) {
      j = nlohmann::ordered_json::array();
      for (auto& element : value) Write(j.emplace_back(), element);
    } else {
      static_assert(!std::is_enum_v<T>, "an enum field is stored as its whole number");
      RecordWriter fields(j);
      Describe(fields, value);
    }
  }

 private:
  nlohmann::ordered_json& out_;
};

// The stored form of one record.
template <typename T>
nlohmann::ordered_json WriteRecord(T record) {
  nlohmann::ordered_json j;
  RecordWriter::Write(j, record);
  return j;
}

}  // namespace engine
