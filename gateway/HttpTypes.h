#pragma once
// The HTTP messages the gateway handles: Beast's, with the body held as one string, the same
// types the platform's HTTP engine hands over.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace mac::gateway {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

}  // namespace mac::gateway
