#include "workflow/PreparationPipeline.h"

#include <QFile>

#include <algorithm>

namespace quorvix::workflow {

PreparationPipeline::PreparationPipeline(std::filesystem::path folder, std::vector<QString> names,
                                         PrepareFn prepare, int threads)
    : folder_(std::move(folder)), names_(std::move(names)), prepare_(std::move(prepare)),
      results_(names_.size()) {
  if (threads <= 0)
    threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min<int>(threads, static_cast<int>(names_.size()));
  workers_.reserve(threads);
  for (int t = 0; t < threads; ++t)
    workers_.emplace_back([this] { Work(); });
}

PreparationPipeline::~PreparationPipeline() {
  Cancel();
}

void PreparationPipeline::Work() {
  while (!cancel_.load(std::memory_order_relaxed)) {
    const std::size_t i = nextToClaim_.fetch_add(1);
    if (i >= names_.size())
      return;
    const QString &name = names_[i];
    const std::filesystem::path file = folder_ / QFile::encodeName(name).toStdString();
    PreparedFile result = prepare_(file, name, cancel_);
    result.name = name;
    if (cancel_.load(std::memory_order_relaxed))
      result.listed = false; // a cancelled decode may have stopped part-way
    {
      std::lock_guard lock(mutex_);
      results_[i] = std::move(result);
    }
    ready_.notify_all();
  }
}

std::vector<PreparedFile> PreparationPipeline::TakeFinished() {
  std::vector<PreparedFile> out;
  std::lock_guard lock(mutex_);
  while (taken_ < results_.size() && results_[taken_]) {
    out.push_back(std::move(*results_[taken_]));
    results_[taken_].reset();
    ++taken_;
  }
  return out;
}

std::optional<PreparedFile> PreparationPipeline::TakeNext() {
  std::unique_lock lock(mutex_);
  if (taken_ >= results_.size() || cancel_)
    return std::nullopt;
  ready_.wait(lock, [&] { return results_[taken_].has_value() || cancel_.load(); });
  if (!results_[taken_])
    return std::nullopt;
  PreparedFile file = std::move(*results_[taken_]);
  results_[taken_].reset();
  ++taken_;
  return file;
}

void PreparationPipeline::Cancel() {
  cancel_.store(true);
  cancel_.notify_all();
  ready_.notify_all();
  for (std::thread &w : workers_)
    if (w.joinable())
      w.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  for (auto &r : results_)
    r.reset();
}

} // namespace quorvix::workflow
