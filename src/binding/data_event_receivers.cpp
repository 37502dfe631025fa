#include "binding/data_event_receivers.h"

#include <exception>
#include <utility>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate_base.h"
#include "binding/event_receivers.h"

namespace Corvel::Binding {

namespace {

constexpr size_t kNoHint = static_cast<size_t>(-1);

// The first membership `member` keeps of `list`; null when it keeps none.
DataReceiver::PassMembership* FirstMembership(std::vector<DataReceiver::PassMembership>& memberships,
                                              const DataEventReceivers* list) {
    for (auto& membership : memberships) {
        if (membership.list == list) return &membership;
    }
    return nullptr;
}

void DropMembership(std::vector<DataReceiver::PassMembership>& memberships, const DataEventReceivers* list) {
    for (auto it = memberships.begin(); it != memberships.end(); ++it) {
        if (it->list == list) {
            memberships.erase(it);
            return;
        }
    }
}

size_t CountMemberships(const std::vector<DataReceiver::PassMembership>& memberships, const DataEventReceivers* list) {
    size_t count = 0;
    for (const auto& membership : memberships) count += membership.list == list ? 1 : 0;
    return count;
}

}  // namespace

DataEventReceivers::~DataEventReceivers() {
    CallWatch::MarkDestroyed(_running);
    for (const Record& record : _records) {
        if (record.member != nullptr) DropMembership(record.member->_passLists, this);
    }
    for (const Change& change : _changes) {
        if (change.add && change.record.member != nullptr) DropMembership(change.record.member->_passLists, this);
    }
}

void DataEventReceivers::AddReceiver(const Engine::Ref<IDataReceiver>& receiver) {
    IDataReceiver* added = receiver.get();
    if (added == nullptr) return;
    const int32_t priority = added->priority();
    Record record = MakeRecord(receiver);
    ++_count;
    if (_chain.invoking) {
        _changes.push_back(Change{true, 0, priority, std::move(record)});
        _pending = true;
        return;
    }
    Insert(std::move(record), priority);
}

void DataEventReceivers::RemoverReceiver(const Engine::Ref<IDataReceiver>& receiver) {
    const int32_t id = receiver.instanceId();
    if (id == 0) return;
    if (_chain.invoking) {
        if (!Holds(id)) return;
        --_count;
        _changes.push_back(Change{false, id, 0, Record{}});
        _pending = true;
        return;
    }
    if (Erase(id)) --_count;
}

void DataEventReceivers::RunPass(const CallWatch& watch) {
    // Applies what the pass was asked to add or remove, however it ends, unless the list is gone.
    struct PassEnd {
        DataEventReceivers& list;
        const CallWatch& watch;
        ~PassEnd() {
            if (watch.destroyed()) return;
            list._chain.invoking = false;
            if (list._pending) list.ApplyChanges();
        }
    } end{*this, watch};
    _chain.invoking = true;
    // Records are only inserted or erased between passes, so the array and its bounds hold
    // for the whole pass; a receiver's calls may change its fields in place.
    Record* const last = _records.end();
    for (Record* next = _records.begin(); next != last; ++next) {
        Record& record = *next;
        try {
            if (record.run == Run::Flag) {
                // The source check covers the read (see Fill).
                const Engine::detail::ObjectControl* source = record.link.sourceLiveness;
                if (source->object == nullptr || !record.link.sourceRead->sourceEnabled()) continue;
                const bool flag = Delegates::PropertyDelegateBase::ReadDirect<bool, false>(record.link.read);
                DataReceiver& receiver = *record.member;
                if (static_cast<uint8_t>(flag) != record.flag) {
                    record.link.applyFlag(flag, receiver);
                    if (watch.destroyed()) return;
                    // Cleared when applying destroyed the receiver.
                    if (record.member == nullptr) continue;
                }
                if (!record.listened) continue;
                receiver.receiverUpdated.Invoke();
            } else if (record.run == Run::Link) {
                if (const Engine::detail::ObjectControl* source = record.link.sourceLiveness) {
                    if (source->object == nullptr || !record.link.sourceRead->sourceEnabled()) continue;
                }
                DataReceiver& link = *record.member;
                record.link.copy(record.link, link);
                if (watch.destroyed()) return;
                // Cleared when the copy destroyed the link.
                if (record.member == nullptr || !record.listened) continue;
                link.receiverUpdated.Invoke();
            } else if (record.run == Run::Member) {
                // UpdateReceiver's steps, inline (it is final).
                DataReceiver& member = *record.member;
                member.UpdateReceiverWith([&member] { member.OnUpdateReceiver(); });
            } else if (record.run == Run::Receiver) {
                IDataReceiver* receiver = record.receiver.get();
                if (receiver == nullptr) continue;
                receiver->UpdateIfEnabled();
            }
        } catch (const std::exception& error) {
            if (watch.destroyed()) return;
            Detail::ReportReceiverError(error, record.receiver.object());
        }
        if (watch.destroyed()) return;
    }
}

// Flattened: the pass runs inline here, as most lists hold one receiver and a pass over
// one record should cost little more than the record. Applying what a pass was asked to
// change stays a call.
[[gnu::flatten]] void DataEventReceivers::Invoke() {
    if (_count == 0) return;
    if (_chain.invoking) {
        _chain.repeat = true;
        return;
    }
    CallWatch watch(_running);
    _chain.Run(
        watch, maxDeep, [&] { RunPass(watch); }, [&] { return _count == 0; });
}

[[gnu::noinline]] void DataEventReceivers::ApplyChanges() {
    _released.clear();
    _pending = false;
    if (_changes.empty()) return;
    // Taken out first, so the walk below never runs over an array that grows under it.
    std::vector<Change> changes = std::move(_changes);
    _changes.clear();
    for (Change& change : changes) {
        if (change.add) {
            Insert(std::move(change.record), change.priority);
        } else {
            Erase(change.id);
        }
    }
    // Keep the storage for the next pass.
    changes.clear();
    if (_changes.empty()) _changes = std::move(changes);
    _pending = !_changes.empty() || !_released.empty();
}

DataEventReceivers::Record DataEventReceivers::MakeRecord(const Engine::Ref<IDataReceiver>& receiver) {
    Record record;
    record.receiver = receiver;
    record.id = receiver.instanceId();
    if (auto* member = dynamic_cast<DataReceiver*>(receiver.get())) {
        record.member = member;
        member->_passLists.push_back({this, kNoHint});
        Fill(record);
    }
    return record;
}

void DataEventReceivers::Fill(Record& record) {
    DataReceiver& member = *record.member;
    if (_chain.invoking) {
        // A copy running now may still be reading through these.
        if (record.link.readHold) _released.push_back(std::move(record.link.readHold));
        if (record.link.writeHold) _released.push_back(std::move(record.link.writeHold));
        _pending = _pending || !_released.empty();
    }
    LinkPass pass;
    // The record runs the copy only while the link's sources are what it checks: collected,
    // and at most one.
    const bool collected = member._initialized && member._dataSources.has_value() && member._dataSources->size() <= 1;
    if (collected && member.BindLinkPass(pass) && pass.copy != nullptr) {
        pass.source = member._soleSource;
        if (IDataSource* live = pass.source.get()) {
            pass.sourceRead = live;
            pass.sourceLiveness = pass.read.liveness;
            // The copy reads the source itself (it always does: a link's only source is
            // what it reads), so the source check before it tells whether the read lives.
            const Engine::detail::ObjectControl* read = pass.read.liveness;
            if (read == nullptr || read->object == nullptr || read->object != pass.source.object()) {
                pass = LinkPass{};
            } else if (pass.copyUnchecked != nullptr) {
                pass.copy = pass.copyUnchecked;
            }
        } else if (pass.source.IsAssigned()) {
            // A destroyed source: the link's own update finds it so and skips.
            pass = LinkPass{};
        }
    } else {
        pass = LinkPass{};
    }
    if (!member.passEnabled()) {
        record.run = Run::Skip;
    } else {
        record.run = pass.copy != nullptr ? Run::Link : Run::Member;
        // A flag read without its own check, covered by the source check.
        if (record.run == Run::Link && pass.applyFlag != nullptr && pass.sourceLiveness != nullptr &&
            pass.copy == pass.copyUnchecked) {
            record.run = Run::Flag;
        }
    }
    record.flag = pass.flag;
    record.listened = !member.receiverUpdated.empty();
    record.link = std::move(pass);
}

void DataEventReceivers::Insert(Record&& record, int32_t priority) {
    size_t at = _records.size();
    while (at > 0) {
        const IDataReceiver* held = _records[at - 1].receiver.get();
        if (held != nullptr && held->priority() <= priority) break;
        --at;
    }
    DataReceiver* member = record.member;
    _records.insert(at, std::move(record));
    if (member != nullptr) {
        if (auto* membership = FirstMembership(member->_passLists, this)) membership->hint = at;
    }
}

bool DataEventReceivers::Erase(int32_t id) {
    for (size_t i = 0; i < _records.size(); ++i) {
        Record& record = _records[i];
        if (record.id != id) continue;
        if (record.member != nullptr) DropMembership(record.member->_passLists, this);
        _records.erase(i);
        return true;
    }
    return false;
}

void DataEventReceivers::RecordArray::insert(size_t at, Record&& record) {
    if (_size == 0) {
        _one = std::move(record);
    } else {
        if (_size == 1) {
            _more.push_back(std::move(_one));
            _one = Record{};
        }
        _more.insert(_more.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    }
    ++_size;
}

void DataEventReceivers::RecordArray::erase(size_t at) {
    if (_size == 1) {
        _one = Record{};
    } else if (_size == 2) {
        // Back to the record of the list itself; the array keeps its storage.
        _one = std::move(_more[1 - at]);
        _more.clear();
    } else {
        _more.erase(_more.begin() + static_cast<std::ptrdiff_t>(at));
    }
    --_size;
}

bool DataEventReceivers::Holds(int32_t id) const {
    int32_t held = 0;
    for (const Record& record : _records) held += record.id == id ? 1 : 0;
    for (const Change& change : _changes) {
        if (change.add) {
            held += change.record.id == id ? 1 : 0;
        } else if (change.id == id) {
            --held;
        }
    }
    return held > 0;
}

void DataEventReceivers::RefreshMember(DataReceiver& member) {
    size_t left = CountMemberships(member._passLists, this);
    for (Change& change : _changes) {
        if (left == 0) return;
        if (change.add && change.record.member == &member) {
            Fill(change.record);
            --left;
        }
    }
    if (left == 0) return;
    DataReceiver::PassMembership* membership = FirstMembership(member._passLists, this);
    // Most links sit in a list once, where they were last found.
    if (left == 1 && membership->hint < _records.size() && _records[membership->hint].member == &member) {
        Fill(_records[membership->hint]);
        return;
    }
    for (size_t i = _records.size(); i-- > 0 && left > 0;) {
        if (_records[i].member != &member) continue;
        Fill(_records[i]);
        membership->hint = i;
        --left;
    }
}

void DataEventReceivers::SetListened(DataReceiver& member, bool listened) noexcept {
    for (Change& change : _changes) {
        if (change.add && change.record.member == &member) change.record.listened = listened;
    }
    for (Record& record : _records) {
        if (record.member == &member) record.listened = listened;
    }
}

void DataEventReceivers::ForgetMember(DataReceiver& member) {
    // The records stay as entries of a destroyed receiver, as a handle to it would.
    auto forget = [](Record& record) {
        record.member = nullptr;
        record.run = Run::Receiver;
    };
    for (Change& change : _changes) {
        if (change.add && change.record.member == &member) forget(change.record);
    }
    for (Record& record : _records) {
        if (record.member == &member) forget(record);
    }
}

}  // namespace Corvel::Binding
