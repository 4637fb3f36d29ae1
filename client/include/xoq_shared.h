#ifndef XOQ_SHARED_H
#define XOQ_SHARED_H
// The one way to have a program-wide object: it belongs to whoever made it (a program's entry,
// directly or through XoqClientCore; a test, through its own), which makes it current with an
// XoqSharedScope for its lifetime; its instance() answers the object of the innermost live scope.

#include <QtGlobal>

template <typename T> class XoqShared {
  public:
    // The current object; a use before any was made is a programming error and stops the program.
    static T *get(const char *name)
    {
        if (!s_current) {
            qFatal("%s used before the program made it", name);
        }
        return s_current;
    }
    static T *current() { return s_current; }

  private:
    template <typename> friend class XoqSharedScope;
    static inline T *s_current = nullptr;
};

// Makes an object the current one for its lifetime; the one before it comes back after.
template <typename T> class XoqSharedScope {
  public:
    explicit XoqSharedScope(T *object) : m_previous(XoqShared<T>::s_current)
    {
        XoqShared<T>::s_current = object;
    }
    ~XoqSharedScope() { XoqShared<T>::s_current = m_previous; }
    XoqSharedScope(const XoqSharedScope &) = delete;
    XoqSharedScope &operator=(const XoqSharedScope &) = delete;

  private:
    T *const m_previous; // not owned: the scope outside this one
};

#endif
