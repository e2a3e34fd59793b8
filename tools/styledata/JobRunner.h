// Independent jobs run on a few threads, their reports handed on in the order the jobs were given.
#pragma once

#include <functional>
#include <string>
#include <vector>

/// One job: does its work and returns its report text. Jobs share nothing they change.
using DataJob = std::function<std::string()>;

/// Runs `jobs` on up to `threads` threads (at least one) and calls `report` on the calling thread with
/// each job's report, in the order of `jobs`, as soon as that job and all before it are done. So what a
/// job writes and what is reported do not depend on the number of threads.
void RunJobs(const std::vector<DataJob>& jobs, int threads,
             const std::function<void(const std::string&)>& report);
