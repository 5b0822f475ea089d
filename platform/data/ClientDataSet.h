#pragma once
// The in-memory table filled from a data packet, with a change log.
#include <cstddef>
#include <memory>

#include "platform/data/DataSet.h"
#include "platform/data/Packet.h"

namespace mac {

enum class TUpdateStatus { Unmodified, Modified, Inserted, Deleted };

class TClientDataSet : public TDataSet {
public:
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  // Checks the whole packet first (every persistent field present with a compatible type,
  // texts within size, numbers finite): a bad packet raises EDatabaseError and leaves the
  // data set exactly as it was. A good one replaces the content: close (if open), load,
  // open (AfterOpen, AfterScroll), change log empty. Fields the packet carries beyond the
  // persistent ones are ignored.
  void SetData(const DataPacket& packet);
  // The same (the values are copied into one table either way).
  void SetData(DataPacket&& packet);
  // The same for a packet as a decoder read it: the data set holds that very table, shared
  // and never copied (it is read-only; a row stored to keeps its own values).
  void SetData(std::shared_ptr<const TablePacket> packet);
  // The current content as a packet of the persistent fields.
  DataPacket Data() const;

  bool LogChanges() const { return logChanges_; }
  void SetLogChanges(bool b) { logChanges_ = b; }
  // Rows with a pending change; counted without scanning unchanged rows.
  int ChangeCount() const;
  // The pending changes as a delta of the persistent fields: updates with their original and
  // new rows, inserts with the new row, deletions with the original row.
  DeltaPacket Delta() const;
  // Makes the current values the base; the log is empty afterwards.
  void MergeChangeLog();
  // Restores the base: inserted rows vanish, deleted rows return, edits revert. Keeps the
  // cursor on the same row where it still exists; notifies data sources and grids without
  // firing AfterScroll. An open edit or insert is cancelled first.
  void CancelUpdates();
  TUpdateStatus UpdateStatus() const;  // of the current row

protected:
  void RowInserted(int index) override;
  void RowModified(int index, const PacketRow& before) override;
  void RowDeleted(int index) override;

private:
  void LoadValues(const DataPacket& packet);
  void Load(std::shared_ptr<const TablePacket> packet, const std::vector<LoadedColumn>& columns);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool logChanges_ = true;
};

}  // namespace mac
