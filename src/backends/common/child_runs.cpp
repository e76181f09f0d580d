/*
 * Forks one child per job and multiplexes their pipes with poll in a single parent thread. Each
 * job moves from Start, through reads that build up its output, to Finish, which reaps the child
 * and makes the result for the callback. End of file on the pipe is what marks a job as finished,
 * so both sides must close the pipe ends they don't use.
 */
#include "backends/common/child_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#define EH_HAS_FORK 1
#endif

namespace eh {

int UsableCores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

#ifdef EH_HAS_FORK
namespace {

struct Running {
  pid_t pid = -1;
  int fd = -1;
  std::string output;
};

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Starts job `index` in a child; false (with `failure`) when fork or pipe fails.
bool Start(int index, const std::function<std::string(int)>& job, Running* out, std::string* failure) {
  int fds[2];
  if (pipe(fds) != 0) {
    *failure = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *failure = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string result = job(index);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time; 3 marks a result that could not be written in
    // full.
    _exit(WriteAll(fds[1], result) ? 0 : 3);
  }
  // If the parent kept this write end, its read would never see end of file; later children would
  // inherit it too.
  close(fds[1]);
  out->pid = pid;
  out->fd = fds[0];
  return true;
}

ChildResult Finish(int index, Running& r) {
  // Closed before waiting, so a child still writing after a failed read gets an error instead of
  // blocking on a full pipe.
  close(r.fd);
  ChildResult result;
  result.index = index;
  result.output = std::move(r.output);
  int status = 0;
  while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.ok = true;
  } else if (WIFSIGNALED(status)) {
    result.failure = std::string("killed by signal ") + std::to_string(WTERMSIG(status));
  } else {
    result.failure = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  return result;
}

}  // namespace

void RunInChildren(int count, int parallel, const std::function<std::string(int)>& job,
                   const std::function<void(const ChildResult&)>& done) {
  parallel = std::max(1, parallel);
  std::map<int, Running> running;  // by job index
  int next = 0;
  while (next < count || !running.empty()) {
    // Tops up the free slots: with count 5 and parallel 2, jobs 0 and 1 start, and job 2 starts
    // once either ends.
    while (next < count && static_cast<int>(running.size()) < parallel) {
      Running r;
      std::string failure;
      if (Start(next, job, &r, &failure)) {
        running.emplace(next, std::move(r));
      } else {
        done(ChildResult{next, false, {}, failure});
      }
      ++next;
    }
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    std::vector<int> order;
    for (auto& [index, r] : running) {
      fds.push_back(pollfd{r.fd, POLLIN, 0});
      order.push_back(index);
    }
    // After an interrupted poll the revents are still 0, so the loop below skips every entry.
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      // A hang-up must lead to a read as well, since that read returns the leftover bytes and then
      // the end of file.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Running& r = running[order[i]];
      char buf[65536];
      const ssize_t n = read(r.fd, buf, sizeof buf);
      if (n > 0) {
        r.output.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        done(Finish(order[i], r));
        running.erase(order[i]);
      }
    }
  }
}
#else
void RunInChildren(int count, int, const std::function<std::string(int)>& job,
                   const std::function<void(const ChildResult&)>& done) {
  for (int i = 0; i < count; ++i) done(ChildResult{i, true, job(i), {}});
}
#endif

}  // namespace eh
