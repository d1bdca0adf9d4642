#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace eng {

class GameObject;

/// A World's lists of its scene components by type, so a scene-wide type lookup walks only the
/// components of that type instead of every object. A type gets its list on its first lookup;
/// from then on every component attached to a scene object (templates excluded) that is of the
/// type joins it. Members stay in the order of a scan of the objects in creation order, each
/// object's components in order, so a lookup finds what a scan would. Destroyed members are
/// dropped by compact(); until then they are only flagged dead, and lookups skip them.
class ComponentIndex {
public:
    using Test = bool (*)(Component&);

    struct List {
        std::vector<Component*> members;
        std::vector<Component*> pending; // joined during a walk; merged in when the walk ends
        Test test = nullptr;
        int walking = 0;
    };

    /// A small number per looked-up type T, given out on its first use.
    template <class T> static std::size_t typeSlot() {
        static const std::size_t slot = takeTypeSlot();
        return slot;
    }
    template <class T> static bool isA(Component& c) { return componentCast<T>(&c) != nullptr; }

    /// The list of T, built from `objects` (in creation order) on first use.
    template <class T> List& of(const std::vector<std::unique_ptr<GameObject>>& objects) {
        const std::size_t slot = typeSlot<T>();
        if (slot < lists_.size() && lists_[slot])
            return *lists_[slot];
        return build(slot, &isA<T>, objects);
    }

    /// A component was attached to a scene object: it joins every list of its types.
    void added(Component& c);
    /// Drops members that were freed or removed. Not during a walk.
    void compact();
    /// Some list is being walked: members must not move or go.
    bool walking() const { return walkers_ > 0; }

    /// Holds a list still while it is walked; joins that came meanwhile are merged at the end.
    class Walk {
    public:
        Walk(ComponentIndex& index, List& list) : index_(index), list_(list) {
            ++list_.walking;
            ++index_.walkers_;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            --index_.walkers_;
            if (--list_.walking == 0 && !list_.pending.empty())
                index_.mergePending(list_);
        }

    private:
        ComponentIndex& index_;
        List& list_;
    };

    /// Seen by a lookup: neither freed, nor on an object freed, marked for destruction or part of
    /// a template; and on an object active in the hierarchy unless includeInactive.
    static bool visible(const Component& c, bool includeInactive);

    /// The members of one type a lookup sees, walked in place. Holds the list still while alive:
    /// use it for one loop, not across frames.
    template <class T> class Range {
    public:
        class iterator {
        public:
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(Component* const* at, Component* const* end, bool includeInactive)
                : at_(at), end_(end), includeInactive_(includeInactive) {
                skip();
            }
            // Every member passed T's test when it joined.
            T* operator*() const {
                if constexpr (requires(Component* c) { static_cast<T*>(c); })
                    return static_cast<T*>(*at_);
                else
                    return componentCast<T>(*at_);
            }
            iterator& operator++() {
                ++at_;
                skip();
                return *this;
            }
            iterator operator++(int) {
                iterator was = *this;
                ++*this;
                return was;
            }
            bool operator==(const iterator& o) const { return at_ == o.at_; }

        private:
            // Tested as reached, so a callback earlier in the loop that deactivates or destroys an
            // object is seen.
            void skip() {
                while (at_ != end_ && !visible(**at_, includeInactive_))
                    ++at_;
            }
            Component* const* at_ = nullptr;
            Component* const* end_ = nullptr;
            bool includeInactive_ = false;
        };

        Range(ComponentIndex& index, List& list, bool includeInactive)
            : walk_(index, list), list_(list), includeInactive_(includeInactive) {}
        iterator begin() const { return {data(), data() + list_.members.size(), includeInactive_}; }
        iterator end() const {
            Component* const* e = data() + list_.members.size();
            return {e, e, includeInactive_};
        }

    private:
        Component* const* data() const { return list_.members.data(); }
        Walk walk_;
        List& list_;
        bool includeInactive_;
    };

private:
    static std::size_t takeTypeSlot();
    List& build(std::size_t slot, Test test, const std::vector<std::unique_ptr<GameObject>>& objects);
    /// Where a scan of the objects in creation order would meet a before b.
    static bool before(const Component* a, const Component* b);
    static void insert(List& list, Component& c);
    void mergePending(List& list);

    std::vector<std::unique_ptr<List>> lists_; // by type slot; null until the type is looked up
    int walkers_ = 0;
};

} // namespace eng
