/*
 * Makes filter matrices and the colour-matrix filters built from them, through factories that
 * report trouble by returning null: refused arguments are logged first, running out of memory is
 * not.
 */
#include "swf/filter.h"

#include "report.h"

#include <new>

namespace swf {

FilterMatrix *FilterMatrix::create(int columns, int rows, const float *values) noexcept {
    // These checks come before any value is read. With both sides at most 64 the product below
    // stays within 4096, and the caller's array must hold that many floats.
    if (columns <= 0 || rows <= 0 || columns > 64 || rows > 64 || !values) {
        detail::warn("filter matrix of %d x %d values refused", columns, rows);
        return nullptr;
    }
    try {
        auto *m = new FilterMatrix;
        m->columns_ = columns;
        m->rows_ = rows;
        m->values_.assign(values, values + columns * rows);
        return m;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

Filter *Filter::create_color_matrix(FilterMatrix *matrix) noexcept {
    if (!matrix) {
        detail::error("colour-matrix filter without a matrix");
        return nullptr;
    }
    if (matrix->columns() != 5 || matrix->rows() != 4) {
        detail::warn("a colour-matrix filter needs 5 x 4 values, not %d x %d", matrix->columns(),
                     matrix->rows());
        return nullptr;
    }
    try {
        auto *f = new Filter;
        f->values_ = matrix->values();
        return f;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace swf
