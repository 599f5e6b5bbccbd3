#pragma once

#include <muParser.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ExpressionText.h"

namespace channels::detail {

struct Site;

// A substituted expression compiled by muParser, evaluated over arrays of records, one record
// after the other. muParser's bulk mode is not used: Debian builds it with OpenMP, which hands
// every bulk to a team of threads (about 17 ms a call on a busy two-core machine, whatever its
// size) in no fixed order, and saves only about a fifth of the time. In order, delta and rate
// simply keep their argument of the record before.
class ExpressionProgram {
 public:
  // Compiles the text; throws mu::ParserError at a fault.
  explicit ExpressionProgram(const ExpressionText& text);
  ~ExpressionProgram();
  ExpressionProgram(const ExpressionProgram&) = delete;
  ExpressionProgram& operator=(const ExpressionProgram&) = delete;

  // Makes room for runs of this many records in Variable and Times; 0 frees it. Thousands of
  // programs are kept, one a channel: each holds its arrays only while it computes.
  void SizeRuns(size_t records);
  // Variable k (name k of the text) for each record of a run, to be filled before Evaluate.
  std::span<double> Variable(size_t k) { return variables_[k]; }
  // The records' UTC seconds, read by rate.
  std::span<double> Times() { return times_; }

  // The values of records 0..count - 1 of the run into out; NaN for any value that is not
  // finite. delta and rate have no record before record 0.
  void Evaluate(size_t count, double* out);

  // How many expressions the text holds (commas outside parentheses separate them).
  int Expressions() const { return parser_.GetNumResults(); }
  // The first use of poly given fewer than two arguments, known once evaluated.
  std::optional<size_t> PolyWithoutCoefficient() const;

 private:
  mu::Parser parser_;
  std::vector<std::vector<double>> variables_;
  std::vector<double> current_;  // what muParser reads: the record being evaluated
  std::vector<double> times_;
  double time_;  // the record's time, for rate
  std::vector<std::unique_ptr<Site>> sites_;
};

}  // namespace channels::detail
