#pragma once

#include <memory>
#include <utility>

#include "core/PoseList.h"

namespace kinemor {

// The poses of an animation, shared with the undo copies that recorded them. A shared list is
// never changed: reading goes through * and ->, every change through edit(), which first gives
// this holder a list of its own while anyone else still holds the list. Copying is a pointer
// copy, so an undo copy of a long animation costs nothing until one side changes its poses, and
// two holders of one list hold the same poses without a look at them.
class SharedPoseList {
  public:
    SharedPoseList() : list_(std::make_shared<PoseList>()) {}

    const PoseList& operator*() const { return *list_; }
    const PoseList* operator->() const { return list_.get(); }
    // Read like the list itself.
    int size() const { return list_->size(); }
    const Pose* get(int i) const { return list_->get(i); }
    bool shared() const { return list_.use_count() > 1; }

    // The list to change, copied first while it is shared.
    PoseList& edit() {
        if (shared())
            list_ = std::make_shared<PoseList>(std::as_const(*list_));
        return *list_;
    }

    // A new list of n slots: a list nobody else holds is emptied and grown in place; a shared one
    // is left to its other holders, the new list showing its first slots as an emptied list
    // grown again would (its blocks come back from the pool in order).
    PoseList& renew(int n) {
        if (!shared()) {
            list_->clear();
            list_->grow(n);
            return *list_;
        }
        auto fresh = std::make_shared<PoseList>();
        fresh->grow(n);
        for (int i = 0; i < n && i < list_->size(); ++i)
            *fresh->get(i) = *list_->get(i);
        list_ = std::move(fresh);
        return *list_;
    }

    // Same list, or lists that hold the same poses.
    friend bool operator==(const SharedPoseList& a, const SharedPoseList& b) {
        if (a.list_ == b.list_)
            return true;
        if (a.list_->size() != b.list_->size())
            return false;
        for (int i = 0; i < a.list_->size(); ++i) {
            if (!(*a.list_->get(i) == *b.list_->get(i)))
                return false;
        }
        return true;
    }

  private:
    std::shared_ptr<PoseList> list_;
};

}  // namespace kinemor
