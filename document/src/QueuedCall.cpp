#include "document/QueuedCall.h"

#include <QMetaObject>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#define QUOLAR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUOLAR_THREAD_SANITIZER 1
#endif
#endif
#ifdef QUOLAR_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace document {
namespace {

// What one thread did before Release(channel) comes before what another does after
// Acquire(channel), once the release was made; nothing without ThreadSanitizer.
void Release(const void* channel) {
#ifdef QUOLAR_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(channel));
#else
  (void)channel;
#endif
}

void Acquire(const void* channel) {
#ifdef QUOLAR_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(channel));
#else
  (void)channel;
#endif
}

}  // namespace

void QueueCall(QObject* receiver, std::function<void()> call) {
#ifdef QUOLAR_THREAD_SANITIZER
  // The call is made and posted under a lock the receiving thread takes before it runs it: the
  // order Qt's event queue gives, in a lock ThreadSanitizer sees.
  static std::mutex posting;
  const std::lock_guard posted(posting);
  QMetaObject::invokeMethod(
      receiver,
      [call = std::move(call)] {
        { const std::lock_guard seen(posting); }
        call();
      },
      Qt::QueuedConnection);
#else
  QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
#endif
}

void WorkEnds(const void* thread) { Release(thread); }

void WorkEnded(const void* thread) { Acquire(thread); }

}  // namespace document
