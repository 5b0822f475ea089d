/*
 * Passes data set events on to linked controls and then to the source's own handlers. Link and
 * source, like source and data set, hold raw pointers to each other, so binding and destruction
 * here must update both sides. State changes go through AnnounceState, which stays silent while
 * the state equals the last one announced; other events pass only while the source is enabled and
 * bound.
 */
#include "platform/data/DataSource.h"

#include <algorithm>

namespace mac {

namespace {

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TDataLink::~TDataLink() {
  if (source_) Erase(source_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* ds) {
  if (ds == source_) return;
  if (source_) Erase(source_->links_, this);
  source_ = ds;
  if (source_) source_->links_.push_back(this);
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const { return source_ && source_->State() != dsInactive; }

void TDataLink::DataEvent(TDataEvent, TField*) {}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // Links can outlive the source; a null source_ keeps their destructors from erasing themselves
  // out of a list that is gone.
  for (TDataLink* link : links_) link->source_ = nullptr;
  if (dataSet_) Erase(dataSet_->dataSources_, this);
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  if (dataSet_) {
    Erase(dataSet_->dataSources_, this);
    dataSet_ = nullptr;
    // Without this call, moving between two data sets in the same state would leave lastState_
    // equal to the new state, and nobody would be told.
    AnnounceState();
  }
  dataSet_ = ds;
  if (dataSet_) dataSet_->dataSources_.push_back(this);
  AnnounceState();
  DataEvent(TDataEvent::DataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool b) {
  if (b == enabled_) return;
  enabled_ = b;
  AnnounceState();
  // Events that came while disabled were dropped in DataEvent, so links are told to refresh.
  if (enabled_) DataEvent(TDataEvent::DataSetChange, nullptr);
}

void TDataSource::AnnounceState() {
  TDataSetState now = State();
  if (now == lastState_) return;
  lastState_ = now;
  std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links)
    if (Contains(links_, link)) link->DataEvent(TDataEvent::StateChange, nullptr);
  if (OnStateChange) OnStateChange(this);
}

bool TDataSource::FocusField(TField* field) {
  if (!enabled_ || !dataSet_) return false;
  std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links)
    if (Contains(links_, link) && link->FocusField(field)) return true;
  return false;
}

void TDataSource::DataEvent(TDataEvent e, TField* field) {
  // Handled before the enabled check; while disabled, State() is dsInactive anyway, so
  // AnnounceState finds nothing new.
  if (e == TDataEvent::StateChange) {
    AnnounceState();
    return;
  }
  if (!enabled_ || !dataSet_) return;
  if (e == TDataEvent::FocusField) {
    FocusField(field);
    return;
  }
  // Controls may unlink themselves (or others) while they are told.
  std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links)
    if (Contains(links_, link)) link->DataEvent(e, field);
  if (e == TDataEvent::UpdateData) {
    if (OnUpdateData) OnUpdateData(this);
  } else if (OnDataChange) {
    OnDataChange(this, e == TDataEvent::RecordChange ? field : nullptr);
  }
}

}  // namespace mac
