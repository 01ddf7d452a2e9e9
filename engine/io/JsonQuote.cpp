/*
 * Dumps a value for messages, replacing invalid UTF-8 where dump would throw by default.
 */
#include "engine/io/JsonQuote.h"

#include <nlohmann/json.hpp>

#include "engine/io/ShortText.h"

namespace tl {

std::string JsonQuote(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  return ShortText(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace tl
