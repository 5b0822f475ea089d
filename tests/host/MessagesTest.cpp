#include "host/Messages.h"

#include <gtest/gtest.h>

namespace mac {
namespace {

struct MsgCase {
  const char* key;
  const char* text;
  friend void PrintTo(const MsgCase& c, std::ostream* os) { *os << '"' << c.key << '"'; }
};

class MessagesTest : public ::testing::TestWithParam<MsgCase> {
protected:
  MessagesTest() {
    catalogue.Items().Assign({"Excl|Confirma exclusão?", "prop_1|1 por Pax", "vl<100|Valor de Loading deve estar entre 0 e 100",
                        "sem barra", "Dup|primeira", "dup|segunda", "vazio|", "pipe|a|b",
                        "ÇÃO|acentuada"});
  }
  TMessages catalogue{nullptr};
};

TEST_P(MessagesTest, FindsTheRowOfTheKey) {
  EXPECT_EQ(catalogue.Msg(GetParam().key), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessagesTest,
    ::testing::Values(MsgCase{"prop_1", "1 por Pax"},
                      MsgCase{"Prop_1", "1 por Pax"},  // keys match without regard to case
                      MsgCase{"PROP_1", "1 por Pax"},
                      MsgCase{"excl", "Confirma exclusão?"},
                      MsgCase{"vl<100", "Valor de Loading deve estar entre 0 e 100"},
                      MsgCase{"dup", "primeira"},       // the first matching row wins
                      MsgCase{"vazio", ""},             // a row may hold an empty text
                      MsgCase{"pipe", "a|b"},           // only the first bar separates
                      MsgCase{"ção", "acentuada"},      // case folding covers accented letters
                      MsgCase{"prop_7", "prop_7"},      // no row: the key itself
                      MsgCase{"prop_", "prop_"},
                      MsgCase{"sem barra", "sem barra"},  // a row without a bar has no key
                      MsgCase{"prop", "prop"}));        // keys match whole, not by prefix

}  // namespace
}  // namespace mac
