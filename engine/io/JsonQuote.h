// A JSON value as a message quotes it: compact, "null" for null, cut to a bounded length.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace tl {
std::string JsonQuote(const nlohmann::json& value);
}
