/*
 * Declares the call that registers the SQL builder's streamable classes.
 */
#pragma once

void RegisterSqlBuilderClasses();
