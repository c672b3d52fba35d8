// A wrapper made from its architecture's prebuilt template and its settings, with no compiler: a
// pure function of the template's bytes and the settings, so that it gives the same wrapper on
// any machine that runs make-wrapper.
#pragma once

#include <stdint.h>

#include <string>

#include "make_wrapper/problem.h"
#include "make_wrapper/settings/subsystem.h"

// None when template_image is a wrapper template that make-wrapper can stamp (a PE image of i686
// or x86_64 that carries the wrappers' marker), otherwise what is wrong with it, as a phrase.
Problem template_problem(const std::string& template_image);

// The wrapper that template_image stamped with blob (settings_blob) makes, started as subsystem,
// with time_stamp in its header, into *wrapper. A problem saying what is wrong when
// template_problem refuses the template, it carries settings already, or blob does not fit.
Problem stamped_wrapper(const std::string& template_image, const std::string& blob,
                        Subsystem subsystem, uint32_t time_stamp, std::string* wrapper);

// The time a wrapper's header carries into *seconds: SOURCE_DATE_EPOCH's seconds, 0 when it is
// empty. A failure when it is no decimal number that the header's 32 bits hold.
Problem header_time_stamp(const std::string& source_date_epoch, uint32_t* seconds);
