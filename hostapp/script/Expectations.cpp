/*
 * Checks one expect step of a script against the live state of the application and says what was
 * found when it differs. CheckExpectation picks a checker by the step's kind; the checkers that
 * name a component look it up with FindNamed, read its state and hand the comparison and the found
 * text to Compare. An empty result means the expectation holds; an absent component, one of the
 * wrong type and a differing value all come back as text. Nothing is kept between calls: the
 * messages shown so far are passed in by the caller.
 */
#include "hostapp/script/Expectations.h"

#include <algorithm>

#include "hostapp/script/ControlState.h"
#include "hostapp/script/NameLookup.h"
#include "hostapp/script/Transcript.h"
#include "platform/data/Field.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::script {
namespace {

std::string QuotedList(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + Quote(item);
  return out;
}

std::string Flag(bool b) { return b ? "true" : "false"; }

TDataSetState ToState(DataSetStateName s) {
  switch (s) {
    case DataSetStateName::Inactive:
      return dsInactive;
    case DataSetStateName::Browse:
      return dsBrowse;
    case DataSetStateName::Edit:
      return dsEdit;
    case DataSetStateName::Insert:
      return dsInsert;
  }
  return dsInactive;
}

std::string Missing(const std::string& name) { return "nothing named " + name; }

std::string NotA(const std::string& name, const char* what) { return name + " is no " + std::string(what); }

using Outcome = std::optional<std::string>;

// The found text is built by the caller before the result is looked at, so it must be buildable in
// both cases; DisplayName, for one, accepts null and answers "none".
Outcome Compare(bool holds, std::string found) { return holds ? Outcome() : Outcome(std::move(found)); }

Outcome ExpectFocus(const Step& step) {
  TComponent* wanted = FindNamed(step.Name);
  // Has to come before the comparison: with no form active, focused is null too, and an unknown
  // name would count as having the focus.
  if (!wanted) return Missing(step.Name);
  TForm* form = Application().ActiveForm();
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  return Compare(focused == wanted, "focus " + DisplayName(focused));
}

Outcome ExpectText(const Step& step) {
  TComponent* c = FindNamed(step.Name);
  if (!c) return Missing(step.Name);
  const auto text = TextOf(c);
  if (!text) return NotA(step.Name, "control with a text");
  return Compare(*text == step.Value, "text " + Quote(*text));
}

Outcome ExpectFlag(const Step& step) {
  // Only the enabled check takes a qualified name: dbnPadrao.Next looks up dbnPadrao and passes
  // Next to EnabledOf, while a plain name passes an empty part. The checked check looks up the
  // whole name.
  const QualifiedName q = SplitQualified(step.Name);
  const bool enabled = step.Kind == StepKind::ExpectEnabled;
  TComponent* c = FindNamed(enabled ? q.Owner : step.Name);
  if (!c) return Missing(step.Name);
  const auto flag = enabled ? EnabledOf(c, q.Part) : CheckedOf(c);
  if (!flag) return NotA(step.Name, enabled ? "control that can be enabled" : "control that can be checked");
  return Compare(*flag == step.Flag, (enabled ? "enabled " : "checked ") + Flag(*flag));
}

Outcome ExpectPage(const Step& step) {
  auto* page = dynamic_cast<TTabSheet*>(FindNamed(step.Name));
  // The cast gives null both for an absent component and for one of another type; the second
  // lookup tells the two apart.
  if (!page) return FindNamed(step.Name) ? NotA(step.Name, "page") : Missing(step.Name);
  TPageControl* pc = page->PageControl();
  TTabSheet* active = pc ? pc->ActivePage() : nullptr;
  return Compare(active == page, "page " + DisplayName(active));
}

Outcome ExpectItems(const Step& step) {
  TComponent* c = FindNamed(step.Name);
  if (!c) return Missing(step.Name);
  const auto items = ItemsOf(c, step.Field);
  if (!items) return NotA(step.Field.empty() ? step.Name : step.Name + "." + step.Field, "list of items");
  // Order, case and repeats count, as whole lists are compared. A step that lists no items holds
  // for an empty list.
  return Compare(*items == step.Items, items->empty() ? "no items" : "items " + QuotedList(*items));
}

Outcome ExpectDataSet(const Step& step) {
  TComponent* c = FindNamed(step.Name);
  if (!c) return Missing(step.Name);
  auto* ds = dynamic_cast<TDataSet*>(c);
  if (!ds) return NotA(step.Name, "data set");
  switch (step.Kind) {
    case StepKind::ExpectState:
      return Compare(ds->State() == ToState(step.State), std::string("state ") + StateName(ds->State()));
    case StepKind::ExpectRows: {
      // A closed data set counts as 0 rows, so an expectation of 0 holds for it as well as for an
      // open empty one.
      const int rows = ds->Active() ? ds->RecordCount() : 0;
      return Compare(rows == step.Number, "rows " + std::to_string(rows));
    }
    default: {
      TField* f = ds->FindField(step.Field);
      if (!f) return step.Name + " has no field " + step.Field;
      // Checked after the field lookup, so a wrong field name is reported even while the data set
      // is closed, and before AsString, so a closed data set fails even when the expected text is
      // empty.
      if (!ds->Active()) return std::string("state inactive");
      const std::string value = f->AsString();
      return Compare(value == step.Value, "field " + Quote(value));
    }
  }
}

Outcome ExpectMessage(const Step& step, const std::vector<std::string>& messages) {
  if (step.Kind == StepKind::ExpectNoMessage)
    return Compare(messages.empty(),
                   (messages.size() == 1 ? "message " : "messages ") + QuotedList(messages));
  const bool shown = std::find(messages.begin(), messages.end(), step.Value) != messages.end();
  if (messages.empty()) return std::string("no message");
  return Compare(shown, (messages.size() == 1 ? "message " : "messages ") + QuotedList(messages));
}

Outcome ExpectDrawn(const Step& step) {
  TComponent* c = FindNamed(step.Name);
  if (!c) return Missing(step.Name);
  auto* grid = dynamic_cast<TDBGrid*>(c);
  if (!grid) return NotA(step.Name, "grid");
  DrawnCell cell;
  // PaintCell runs inside an application event; the lambda fills the local cell by reference, and
  // the lines below rely on that being done when RunEvent returns.
  Application().RunEvent([&] { cell = PaintCell(*grid, step.Number, step.Field); });
  if (!cell.Shown) return "row " + std::to_string(step.Number) + " " + step.Field + " not shown";
  // More than one drawn text fails whatever the step expects, even when one of them matches; no
  // text at all is compared as an empty one.
  if (cell.Texts.size() > 1) return "drawn " + QuotedList(cell.Texts);
  const std::string text = cell.Texts.empty() ? std::string() : cell.Texts.front();
  return Compare(text == step.Value && cell.Alignment == step.Alignment,
                 "drawn " + Quote(text) + " " + AlignmentName(cell.Alignment));
}

Outcome ExpectButton(const Step& step) {
  TComponent* c = FindNamed(step.Name);
  if (!c) return Missing(step.Name);
  auto* grid = dynamic_cast<TDBGrid*>(c);
  if (!grid) return NotA(step.Name, "grid");
  const int index = grid->Columns().IndexOfField(step.Field);
  if (index < 0) return step.Name + " has no column " + step.Field;
  const bool ellipsis = grid->Columns()[index]->ShowsEllipsis();
  return Compare(ellipsis == (step.Button == ButtonKind::Ellipsis),
                 ellipsis ? "button ellipsis" : "button none");
}

}  // namespace

std::optional<std::string> CheckExpectation(const Step& step, const std::vector<std::string>& messages) {
  switch (step.Kind) {
    case StepKind::ExpectFocus:
      return ExpectFocus(step);
    case StepKind::ExpectText:
      return ExpectText(step);
    case StepKind::ExpectEnabled:
    case StepKind::ExpectChecked:
      return ExpectFlag(step);
    case StepKind::ExpectPage:
      return ExpectPage(step);
    case StepKind::ExpectItems:
      return ExpectItems(step);
    case StepKind::ExpectState:
    case StepKind::ExpectRows:
    case StepKind::ExpectField:
      return ExpectDataSet(step);
    case StepKind::ExpectMessage:
    case StepKind::ExpectNoMessage:
      return ExpectMessage(step, messages);
    case StepKind::ExpectDrawn:
      return ExpectDrawn(step);
    case StepKind::ExpectButton:
      return ExpectButton(step);
    default:
      // ScriptDriver sends the kinds it has no case for here, so a kind unknown to both becomes a
      // failed check instead of passing silently.
      return std::string("not an expectation");
  }
}

}  // namespace mac::hostapp::script
