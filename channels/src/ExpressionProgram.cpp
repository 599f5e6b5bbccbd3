#include "ExpressionProgram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Language.h"

namespace channels::detail {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// One use of delta, rate or poly in the expression.
struct Site {
  SiteKind kind;
  const double* time = nullptr;  // the record's, for rate
  double lastArgument = kNaN;    // of the record before
  double lastTime = kNaN;
  bool tooFewArguments = false;

  void Restart() { lastArgument = lastTime = kNaN; }
};

namespace {

// delta and rate: records come in order, each once per use.
double Step(void* data, double argument) {
  Site& site = *static_cast<Site*>(data);
  const double delta = argument - site.lastArgument;
  const double seconds = *site.time - site.lastTime;
  site.lastArgument = argument;
  site.lastTime = *site.time;
  if (site.kind == SiteKind::Delta) return delta;
  return seconds == 0 || std::isnan(seconds) ? kNaN : delta / seconds;
}

// poly(x, c0, c1, ...) = c0 + c1 x + c2 x^2 + ...
double Poly(void* data, const double* arguments, int count) {
  if (count < 2) {
    static_cast<Site*>(data)->tooFewArguments = true;
    return kNaN;
  }
  // poly(x, c0) of no x has no value, though it would not read x.
  if (std::any_of(arguments, arguments + count, [](double a) { return std::isnan(a); }))
    return kNaN;
  const double x = arguments[0];
  double sum = arguments[count - 1];
  for (int k = count - 2; k >= 1; --k) sum = sum * x + arguments[k];
  return sum;
}

}  // namespace

ExpressionProgram::ExpressionProgram(const ExpressionText& text)
    : variables_(text.names.size()), current_(text.names.size(), 0.0), time_(kNaN) {
  DefineLanguage(parser_);
  for (size_t k = 0; k < current_.size(); ++k) parser_.DefineVar(VariableName(k), &current_[k]);
  for (size_t k = 0; k < text.sites.size(); ++k) {
    auto site = std::make_unique<Site>();
    site->kind = text.sites[k].kind;
    site->time = &time_;
    const std::string name = SiteFunctionName(k);
    if (site->kind == SiteKind::Poly) {
      parser_.DefineFunUserData(name, Poly, site.get());
    } else {
      // Never folded into a constant: the value depends on the record before.
      parser_.DefineFunUserData(name, Step, site.get(), false);
    }
    sites_.push_back(std::move(site));
  }
  parser_.SetExpr(text.text);
  parser_.Eval();  // compiles, so that every fault shows here
}

ExpressionProgram::~ExpressionProgram() = default;

void ExpressionProgram::SizeRuns(size_t records) {
  const auto size = [records](std::vector<double>& values) {
    if (records == 0) {
      std::vector<double>().swap(values);
    } else {
      values.resize(records, kNaN);
    }
  };
  for (std::vector<double>& variable : variables_) size(variable);
  size(times_);
}

std::optional<size_t> ExpressionProgram::PolyWithoutCoefficient() const {
  for (size_t k = 0; k < sites_.size(); ++k) {
    if (sites_[k]->tooFewArguments) return k;
  }
  return std::nullopt;
}

void ExpressionProgram::Evaluate(size_t count, double* out) {
  for (const auto& site : sites_) site->Restart();
  const size_t variables = variables_.size();
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < variables; ++k) current_[k] = variables_[k][i];
    time_ = times_[i];
    const double value = parser_.Eval();
    out[i] = std::isfinite(value) ? value : kNaN;
  }
}

}  // namespace channels::detail
