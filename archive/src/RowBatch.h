#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Database.h"

namespace archive {

// Rows gathered and written many to a statement: a database runs one statement of 64 rows far
// faster than 64 statements. The statement is `before`, the rows as a VALUES list, then `after`:
// "INSERT INTO t (a, b) VALUES " and "(?, ?)", or an UPDATE ... FROM (VALUES ...) AS v. Plain
// INSERTs go in by the database's bulk copy where it has one (Database::CopyRows), many more rows
// at a time. A row is written at the latest by Flush(), which its user calls before anything reads
// the table or changes rows it may have written.
class RowBatch {
 public:
  static constexpr size_t kRows = 64;

  RowBatch(Database& database, std::string before, std::string row, std::string after = "",
           size_t rows = kRows)
      : database_(database),
        before_(std::move(before)),
        row_(std::move(row)),
        after_(std::move(after)),
        columns_(static_cast<size_t>(std::count(row_.begin(), row_.end(), '?'))) {
    constexpr std::string_view kInsert = "INSERT INTO ";
    constexpr std::string_view kValues = " VALUES ";
    if (after_.empty() && before_.starts_with(kInsert) && before_.ends_with(kValues) &&
        database_.CopyBatchRows() > 0) {
      copyInto_ = before_.substr(kInsert.size(), before_.size() - kInsert.size() - kValues.size());
      rows = database_.CopyBatchRows();
    }
    values_.resize(rows * columns_);
  }

  RowBatch& Add(int64_t value) {
    RowValue& v = Next(Kind::Integer);
    v.integer = value;
    return *this;
  }
  RowBatch& Add(double value) {
    Next(Kind::Real).real = value;
    return *this;
  }
  RowBatch& Add(std::optional<double> value) {
    if (!value) return AddNull();
    Next(Kind::Real).real = *value;
    return *this;
  }
  RowBatch& AddText(std::string_view text) {
    Next(Kind::Text).bytes.assign(text);
    return *this;
  }
  RowBatch& AddBlob(std::string_view bytes) {
    Next(Kind::Blob).bytes.assign(bytes);
    return *this;
  }
  RowBatch& AddNull() {
    Next(Kind::Null);
    return *this;
  }

  // Ends a row: once the batch's rows are gathered, they are written.
  void EndRow() {
    if (count_ == values_.size()) Flush();
  }

  // Rows of another batch that this one's rows may refer to: written before this one's.
  void WritesAfter(RowBatch& other) { before_batch_ = &other; }

  void Flush() {
    if (before_batch_ != nullptr) before_batch_->Flush();
    const size_t rows = count_ / columns_;
    if (rows == 0) return;
    if (!copyInto_.empty() && database_.CopyRows(copyInto_, std::span(values_).first(count_))) {
      count_ = 0;
      return;
    }
    Statement& insert = StatementFor(rows);
    insert.Reset();
    for (size_t i = 0; i < count_; ++i) {
      const RowValue& value = values_[i];
      const int parameter = static_cast<int>(i) + 1;
      switch (value.kind) {
        case RowValue::Kind::Integer:
          insert.Bind(parameter, value.integer);
          break;
        case RowValue::Kind::Real:
          insert.Bind(parameter, value.real);
          break;
        case RowValue::Kind::Text:
          insert.Bind(parameter, std::string_view(value.bytes));
          break;
        case RowValue::Kind::Blob:
          insert.BindBlobInPlace(parameter, value.bytes);
          break;
        case RowValue::Kind::Null:
          insert.BindNull(parameter);
          break;
      }
    }
    insert.Step();
    count_ = 0;
  }

 private:
  using Kind = RowValue::Kind;

  // The values keep their storage from batch to batch.
  RowValue& Next(Kind kind) {
    RowValue& value = values_[count_++];
    value.kind = kind;
    return value;
  }

  Statement& StatementFor(size_t rows) {
    std::unique_ptr<Statement>& statement = statements_[rows];
    if (!statement) {
      std::string sql = before_ + row_;
      for (size_t r = 1; r < rows; ++r) sql += ", " + row_;
      statement = database_.Prepare(sql + after_);
    }
    return *statement;
  }

  Database& database_;
  std::string before_;
  std::string row_;
  std::string after_;
  size_t columns_;
  std::string copyInto_;  // "table (columns)" where the rows go in by bulk copy
  std::vector<RowValue> values_;
  size_t count_ = 0;
  std::map<size_t, std::unique_ptr<Statement>> statements_;  // by rows
  RowBatch* before_batch_ = nullptr;
};

}  // namespace archive
