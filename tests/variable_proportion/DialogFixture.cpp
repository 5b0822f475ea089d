/*
 * Drives the dialog with the screen fixture's keys, clicks and cell selections, and reads its
 * ranges back as short texts. SetUp opens the host module and its subgroups, which OpenDialog
 * needs before it can select a cell. TypeRange, ConfirmRange and Shown work on the open dialog, so
 * they belong inside a step. Shown reads the dialog's dataset and Stored queries the server's
 * table, which lets a test compare both sides of a save.
 */
#include "tests/variable_proportion/DialogFixture.h"

#include <memory>
#include <sstream>

#include "platform/text/Convert.h"

namespace mac::testing {

std::vector<std::string> ParamTexts(const RecordedCall& call) {
  std::vector<std::string> texts;
  for (const Variant& v : call.Params) texts.push_back(v.AsString());
  return texts;
}

void ExpectOneError(const DialogTrace& trace, const std::string& part) {
  // Guards the read of Errors[0] below; a failed ASSERT leaves only this helper, and the calling
  // test goes on.
  ASSERT_EQ(trace.Errors.size(), 1u);
  EXPECT_NE(trace.Errors[0].find(part), std::string::npos) << trace.Errors[0];
}

void DialogTest::SetUp() {
  ASSERT_NE(fx.OpenModule(), nullptr);
  ASSERT_TRUE(fx.OpenSubGroups());
}

void DialogTest::OpenDialog(int subgroupRow, std::vector<std::function<void()>> steps) {
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", subgroupRow));
  // Every step must have run while the dialog was open: a step left over means the dialog
  // closed (or never opened) before the test could look at it.
  const std::size_t queued = steps.size();
  // Drops what was recorded before F9, so the first trace taken in a step starts with the opening.
  fx.TakeTrace();
  EXPECT_EQ(fx.RunWhileModal(std::move(steps), [&] { fx.Key(VK_F9); }), queued)
      << "steps left over once the dialog was closed";
  EXPECT_EQ(Dialog(), nullptr) << "the closed dialog was not destroyed";
}

void DialogTest::MoveToService(int serviceRow) {
  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  ASSERT_TRUE(fx.SelectCell("dbgPadrao", "NMPRODUTO", serviceRow));
  ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
}

void DialogTest::ClearRanges(const std::string& subgrupo) {
  // Not limited to one service: the subgroup's ranges go under each service that has them.
  fx.Server().Execute("DELETE FROM PROPVAR_SUBGRUPO WHERE CDSUBGRUPO = '" + subgrupo + "';");
}

void DialogTest::TypeRange(const std::string& ini, const std::string& fin, const std::string& qty) {
  if (!Ranges().IsEmpty()) fx.Key(VK_INSERT);
  fx.Key(VK_HOME);
  fx.Type(ini);
  fx.Tab();
  fx.Type(fin);
  fx.Tab();
  fx.Type(qty);
  fx.Key(VK_RETURN);
}

DialogTrace DialogTest::ConfirmRange(const std::string& ini, const std::string& fin,
                                     const std::string& qty) {
  TypeRange(ini, fin, qty);
  fx.TakeTrace();
  fx.Click("sbtConfirma");
  return fx.TakeTrace();
}

std::vector<std::string> DialogTest::Shown() {
  std::vector<std::string> shown;
  TClientDataSet& ranges = Ranges();
  // An inactive list gives the same empty result as an active one without rows; tests that must
  // tell them apart check Active().
  if (!ranges.Active()) return shown;
  const DataPacket data = ranges.Data();
  const int ini = data.FieldIndex("QTPAXINI"), fin = data.FieldIndex("QTPAXFIN"),
            qty = data.FieldIndex("QTSUBGRUPO");
  // Keeps the packet's order: a newly inserted 101-149:5 comes before 0-50:60 here, while Stored
  // sorts by initial count.
  for (const PacketRow& row : data.Rows)
    shown.push_back(FloatToStr(row[ini].AsFloat()) + "-" + FloatToStr(row[fin].AsFloat()) + ":" +
                    FloatToStr(row[qty].AsFloat()));
  return shown;
}

std::vector<std::string> DialogTest::Stored(const std::string& servico, const std::string& subgrupo) {
  // The integer casts make the texts match Shown's, as in 51-100:110, but lose any fraction. No
  // range text contains a space, so the joined list splits cleanly below.
  const std::string list = fx.Server().QueryText(
      "SELECT GROUP_CONCAT(r, ' ') FROM (SELECT CAST(QTPAXINI AS INTEGER) || '-' ||"
      " CAST(QTPAXFIN AS INTEGER) || ':' || CAST(QTSUBGRUPO AS INTEGER) AS r"
      " FROM PROPVAR_SUBGRUPO WHERE CDSERVICO = '" + servico + "' AND CDSUBGRUPO = '" + subgrupo +
      "' ORDER BY QTPAXINI)");
  std::vector<std::string> stored;
  std::istringstream words(list);
  for (std::string w; words >> w;) stored.push_back(w);
  return stored;
}

}  // namespace mac::testing
