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

// What the thread did before WorkEnds comes before what its owner does after WorkEnded; nothing
// without ThreadSanitizer.
void WorkEnds([[maybe_unused]] const void* thread) {
#ifdef QUOLAR_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(thread));
#endif
}

void WorkEnded([[maybe_unused]] const void* thread) {
#ifdef QUOLAR_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(thread));
#endif
}

}  // namespace document
