#pragma once
// A data source links a data set to data-aware controls (through data links) and announces
// state changes, including the pass through inactive when it is rebound to another data set.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/DataSet.h"

namespace mac {

class TDataSource;

// Base of what a data-aware control keeps to follow its data source.
class TDataLink {
public:
  virtual ~TDataLink();
  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;  // null when unbound
  bool Active() const;        // bound to an open data set

  // Called by the data source. FocusField returns true when this control shows the field
  // and took the focus.
  virtual void DataEvent(TDataEvent e, TField* field);
  virtual bool FocusField(TField*) { return false; }

private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
};

class TDataSource : public TComponent {
public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  // Rebinding passes through inactive: OnStateChange fires (with DataSet() null) when the old
  // state was not inactive, then again when the new data set's state is not inactive.
  void SetDataSet(TDataSet* ds);
  TDataSetState State() const { return dataSet_ && enabled_ ? dataSet_->State() : dsInactive; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool b);

  std::function<void(TObject* Sender)> OnStateChange;
  std::function<void(TObject* Sender, TField* Field)> OnDataChange;
  std::function<void(TObject* Sender)> OnUpdateData;

  const std::vector<TDataLink*>& Links() const { return links_; }

  // Asks the links, in order, to focus the control that shows the field; true when one did.
  bool FocusField(TField* field);

  // Internal: called by the data set.
  void DataEvent(TDataEvent e, TField* field);

private:
  friend class TDataLink;
  friend class TDataSet;
  void AnnounceState();
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  TDataSetState lastState_ = dsInactive;
  std::vector<TDataLink*> links_;
};

}  // namespace mac
