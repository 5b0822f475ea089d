/*
 * Compares an answer's rows and bytes with the call's limits and raises an error, worded for the
 * user, for the first one passed.
 */
#include "appserver/CallLimits.h"

#include <string>

namespace mac::appserver {

namespace {

// 16777216 gives "16 MiB", but 1572864, not a whole number of MiB, gives "1572864 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

// Reaching a limit is allowed: with the defaults 20000 rows pass and 20001 raise.
void CheckAnswerSize(const CallLimits& limits, std::size_t rows, std::size_t bytes) {
  if (rows > limits.MaxAnswerRows)
    throw AnswerTooLarge("A consulta retornaria mais de " + std::to_string(limits.MaxAnswerRows) +
                         " linhas, o limite do servidor. Restrinja a pesquisa.");
  if (bytes > limits.MaxAnswerBytes)
    throw AnswerTooLarge("A consulta retornaria mais de " + SizeText(limits.MaxAnswerBytes) +
                         ", o limite do servidor. Restrinja a pesquisa.");
}

}  // namespace mac::appserver
