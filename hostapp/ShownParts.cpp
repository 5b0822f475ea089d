#include "hostapp/ShownParts.h"

namespace mac::hostapp {

std::vector<TForm*> ShownForms(const TForm* mainWindow) {
  std::vector<TForm*> forms;
  const auto& zorder = Application().ZOrder();
  for (auto it = zorder.rbegin(); it != zorder.rend(); ++it)
    if (*it != mainWindow && (*it)->Visible()) forms.push_back(*it);
  return forms;
}

TForm* ShownForm(const std::string& name) {
  for (TForm* f : Application().Forms())
    if (f->Visible() && f->Name() == name) return f;
  return nullptr;
}

std::vector<int> ShownColumns(const TDBGrid& grid) {
  std::vector<int> shown;
  for (int i = grid.LeftCol(); i < grid.Columns().Count(); ++i) {
    if (!grid.Columns().Items(i)->Visible()) continue;
    if (grid.CellRect(0, i).Left >= grid.ClientRect().Right) break;
    shown.push_back(i);
  }
  return shown;
}

}  // namespace mac::hostapp
