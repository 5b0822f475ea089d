#pragma once
// The messages the HTTP engine hands to its handler and takes back from it: Beast's own, with a
// body held as one string.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace mac::http {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
using Status = boost::beast::http::status;
using Field = boost::beast::http::field;
using Verb = boost::beast::http::verb;

// A complete answer with a body of the given type; the engine adds the framing.
Response MakeResponse(Status status, std::string contentType, std::string body);

}  // namespace mac::http
