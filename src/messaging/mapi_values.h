// One MAPI property value as a library handed it over or is to be handed one,
// in plain C++ values: the address book's rows, the contacts folder's rows, and
// the values a contact change writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "arguments/contacts.h"

namespace vm {

inline constexpr uint32_t kPropTypeUnicode = 0x001F;
inline constexpr uint32_t kPropTypeString8 = 0x001E;
inline constexpr uint32_t kPropTypeBinary = 0x0102;
inline constexpr uint32_t kPropTypeBoolean = 0x000B;
inline constexpr uint32_t kPropTypeLong = 0x0003;

struct MapiProperty {
  uint32_t tag = 0;
  std::string bytes;    // an 8-bit string or a binary value, byte for byte
  std::u16string wide;  // a Unicode string
};

// UTF-8 text cut to at most limit bytes without splitting a character.
std::string CutAtCharacter(std::string text, size_t limit);

// The text of a string property for a field of capacity bytes: a Unicode value
// as UTF-8 cut at a character boundary, an 8-bit one byte for byte up to its
// first NUL, both within capacity - 1 bytes. False for any other type.
bool MapiPropertyText(const MapiProperty& property, size_t capacity, std::string& text);

// Where a client's string property goes in a contact: the property's
// identifier, the field, and whether the field holds an address (which loses a
// directory prefix).
struct ContactFieldOf {
  uint32_t id;
  size_t offset;
  size_t capacity;
  bool address;
};

// Stores property into the contact's field that table names for its
// identifier; properties of no listed field, or of no string type, are ignored.
void StoreContactText(ContactEntry& contact, const MapiProperty& property, const ContactFieldOf* table, size_t count);

}  // namespace vm
