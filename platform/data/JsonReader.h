#pragma once
// Values from JSON texts, the inverse of JsonWriter::Value: what remote calls use for their
// arguments and results.
//   null, true/false, strings, numbers (integers stay integers, others are floating point),
//   {"$date":"YYYY-MM-DDTHH:MM:SS"} -> date, an object with "fields" and "rows" -> data packet,
//   an object with "fields" and "changes" -> delta packet, any other object -> VariantObject.
// A value holds no array; a list of values is read at the top only, with DecodeJsonArray.
// Malformed JSON and wrong shapes raise EConvertError saying what is wrong and where.
#include <string_view>
#include <vector>

#include "platform/data/Variant.h"

namespace mac {

Variant DecodeJsonValue(std::string_view json);
std::vector<Variant> DecodeJsonArray(std::string_view json);

}  // namespace mac
