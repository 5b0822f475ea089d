#pragma once
// A list of texts, the shape of a combo box's items and a grid column's pick list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mac {

class TStrings {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // EInvalidOperation outside 0..Count-1.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, std::string s);
  int Add(std::string s);  // returns the new index
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear();
  // First index equal without regard to case, -1 when absent.
  int IndexOf(std::string_view s) const;
  // The items joined by line feeds, each followed by one.
  std::string Text() const;
  void Assign(const std::vector<std::string>& items);

  const std::vector<std::string>& List() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Fired after every change of the list.
  std::function<void()> OnChange;

private:
  void Changed();
  std::vector<std::string> items_;
};

}  // namespace mac
