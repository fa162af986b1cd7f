#pragma once
// The class library as one include.
#include "platform/classes/Collection.h"
#include "platform/classes/ComponentRef.h"
#include "platform/classes/Component.h"
#include "platform/classes/Errors.h"
#include "platform/classes/FormResources.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Method.h"
#include "platform/classes/Object.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
